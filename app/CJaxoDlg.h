#pragma once

#include "CEditorHandler.h"
#include "CGameInput.h"
#include "CGameSettings.h"
#include "CGuideOverlay.h"
#include "GuidedCaptions.h"
#include "CKeyboardInput.h"
#include "CMatchChoicePanel.h"
#include "CMatchRecorder.h"
#include "CSoundPanel.h"
#include "CThrowTrail.h"
#include "CTurnGuide.h"
#include "CWindowPlacement.h"
#include "CWorldHandler.h"
#include "HZR_Timer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class CComputerPlayer;
class CKeySheet;
class CGameWorld;
class CNetworkPlay;
class CNetworkWaitBox;
struct ConnectionPlan;
class CTickDriver;
class CWindowKeys;
class CTickObserver;
class CommandSource;

// The game's one window: two views, the buttons, the counters and the status
// line. A 25 ms timer drives the game: keys, world tick, labels, views. Keys,
// buttons and mouse reach the world only as commands (CGameInput).
class CJaxoDlg : public QDialog
{
public:
    explicit CJaxoDlg(CGameWorld& world, QWidget* parent = nullptr);
    ~CJaxoDlg() override;

    // Initialises, then shows the dialog until it is closed; -1 at once when
    // the initialisation failed.
    int DoModal();

    // Graphics, views, keyboard and timer. Stops at the first step that
    // fails (which shows its own message).
    bool OnInitDialog();
    // One game tick.
    void OnTimer();
    void OnStartReset();
    void OnPause();
    void OnGameMode();
    void OnLevel(int index);
    void OnGuidance(bool on);
    // A second click on Start within this time is taken for the rest of a
    // double click and ignored (500 ms unless set).
    void SetStartGuard(int milliseconds) { startGuardMilliseconds = milliseconds; }
    void OnAimHelp(int index);
    // F1: the sheet of every key opens, and the hints show again; F1 again closes it.
    void ToggleKeySheet();
    bool KeySheetOpen() const;
    // Ends the game at once as a confirmed quit does (the system asked): the
    // match under way is kept; a question open is closed unanswered.
    void QuitNow();

    // The control of that id, or null when there is none.
    QWidget* GetControl(int id) const;
    void ShowControl(int id, bool show);
    void SetControlText(int id, const QString& text);
    QString GetControlText(int id) const;

    QTimer& TickTimer() { return tickTimer; }
    // Told around every tick's work; null for none.
    void SetTickObserver(CTickObserver* observer) { tickObserver = observer; }
    // Plays along with the keyboard and mouse (its keys and events join each
    // tick's); null for none.
    void SetCommandSource(CommandSource* source) { commandSource = source; }
    // Plays the ticks instead of the players (a replay); null for none.
    void SetTickDriver(CTickDriver* driver) { tickDriver = driver; }
    // Where the player's choices are kept; until then, in memory only.
    // Call before OnInitDialog.
    void UseSettings(CGameSettings&& kept)
    {
        settings = std::move(kept);
        choicePanel.Restore();
    }
    const CGameSettings& Settings() const { return settings; }
    // Until every change so far is on disk.
    void FlushSettings() { settings.Flush(); }
    // Player 2 of the running match when the computer plays it, else null.
    const CComputerPlayer* Computer() const { return computer.get(); }
    // The computer (or the other machine's player) is to move: the keyboard
    // and the aim are not the player's.
    bool ComputerTurn() const;
    // Plays over the network from now on (the link waits for the other
    // player); false with a reason when the link cannot even begin.
    bool StartNetwork(const ConnectionPlan& plan, std::string& error);
    // The network match, or null.
    CNetworkPlay* Network() const { return network.get(); }
    // Run once, just after the first frames are up (to start slow work that
    // must not delay them).
    void SetFirstFrameAction(std::function<void()> action) { firstFrameAction = std::move(action); }

    CKeyboardInput keyboard;
    QIcon appIcon;
    CGameInput input;
    // Every match played in this window, as it is played.
    CMatchRecorder recorder;
    CWorldHandler worldHandler;
    CEditorHandler editorHandler;
    const CTurnGuide& TurnGuide() const { return turnGuide; }
    const CThrowTrail& ThrowTrail() const { return throwTrail; }
    // Level and wind between matches; false for a level code that is none.
    bool PlayLevelCode(const QString& code) { return choicePanel.PlayCode(code); }

protected:
    // P pauses; Escape is the window keys' (it never closes the window).
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The waiting box while the other machine has not come; null after.
    void ShowNetworkWait();

    // True when the player may quit: at once between matches, after a yes
    // to the question during one. The match waits while it is asked.
    bool ConfirmQuit();
    // Asks during a match, paused while asking; true at once between matches.
    bool ConfirmEndingMatch(const wchar_t* question);
    // Guidance on or off and its parts, as the settings have them.
    void ApplyGuidance();
    // Exit and the close box.
    void OnExit();
    // The state the match is in, through a pause.
    GameState PlayedState() const;
    // Replaces a placeholder by the handler's window and attaches the handler.
    bool InstallView(CAppHandlerBase& handler, int placeholderId);
    // The keyboard's and the command source's input for one tick, applied and recorded.
    void PlayersTick();
    // The keys held at this tick's read.
    std::uint8_t HeldKeys() const;
    // A button's command, then the buttons that follow from it.
    void ApplyButton(CommandType type);
    // Button texts and the mode choice as the world's state has them.
    void ShowButtons();
    void ShowCounters();
    // The player's keys and events, then the computer's, into this tick.
    void CollectInput(TickCommand& command);

    CGameWorld& world;
    std::map<int, QPointer<QWidget>> controls;
    QTimer tickTimer;
    // Measures each tick's length, which the tick's command carries.
    HZR_Timer tickClock;
    CTickObserver* tickObserver = nullptr;
    CommandSource* commandSource = nullptr;
    std::function<void()> firstFrameAction;
    CTickDriver* tickDriver = nullptr;
    bool statusConnected = false;
    bool askingToQuit = false;
    // The current Enter press has already been sent.
    bool enterHeld = false;
    CGameSettings settings;
    CSoundPanel soundPanel{world, settings};
    CMatchChoicePanel choicePanel{world, settings};
    CTurnGuide turnGuide{world, settings};
    CThrowTrail throwTrail{world};
    CGuideOverlay guideOverlay{world, turnGuide, throwTrail};
    GuidedCaptions captions;
    // Since the click that started the running match.
    QElapsedTimer sinceStart;
    int startGuardMilliseconds = 500;
    bool fullScreen = false;
    std::unique_ptr<CWindowPlacement> placement;
    // Escape, and Enter or Space full screen; a child of the window.
    CWindowKeys* windowKeys = nullptr;
    CKeySheet* keySheet = nullptr;
    // The sheet paused the match, and goes on with it when it closes.
    bool pausedForSheet = false;
    std::unique_ptr<CComputerPlayer> computer;
    std::unique_ptr<CNetworkPlay> network;
    QPointer<CNetworkWaitBox> networkWait;
};
