#pragma once

#include "CEditorHandler.h"
#include "CKeyboardInput.h"
#include "CWorldHandler.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QTimer>

#include <map>

class CGameWorld;
class CTickObserver;

// The game's one window: two views, the buttons, the counters and the status
// line. A 25 ms timer drives the game: keys, world tick, labels, views.
class CJaxoDlg : public QDialog
{
public:
    explicit CJaxoDlg(CGameWorld& world, QWidget* parent = nullptr);
    ~CJaxoDlg() override;

    // Initialises, then shows the dialog until it is closed.
    int DoModal();

    // Graphics, views, keyboard and timer. Stops at the first step that
    // fails (which shows its own message); the buttons still work then.
    bool OnInitDialog();
    // One game tick.
    void OnTimer();
    void OnStartReset();
    void OnPause();
    void OnGameMode();

    // The control of that id, or null when there is none.
    QWidget* GetControl(int id) const;
    void ShowControl(int id, bool show);
    void SetControlText(int id, const QString& text);
    QString GetControlText(int id) const;

    QTimer& TickTimer() { return tickTimer; }
    // Told around every tick's work; null for none.
    void SetTickObserver(CTickObserver* observer) { tickObserver = observer; }

    CKeyboardInput keyboard;
    QIcon appIcon;
    bool rightHeld = false;
    bool leftHeld = false;
    bool spaceHeld = false;
    CWorldHandler worldHandler;
    CEditorHandler editorHandler;

private:
    // Replaces a placeholder by the handler's window and attaches the handler.
    bool InstallView(CAppHandlerBase& handler, int placeholderId);
    void ApplyMovementKeys();
    void ApplySpace();
    void SteerBanana();
    void ShowCounters();

    CGameWorld& world;
    std::map<int, QPointer<QWidget>> controls;
    QTimer tickTimer;
    CTickObserver* tickObserver = nullptr;
    bool statusConnected = false;
};
