#pragma once

#include "CDialogLayout.h"

#include <QList>
#include <QObject>
#include <QRect>

#include <functional>

class CGameSettings;
class QWidget;

// The dialog as a desktop window: it opens no larger than its screen, can be
// resized, maximised and put full screen (F11; Escape leaves full screen),
// keeps the controls arranged at every size, and is reopened where the
// player left it.
class CWindowPlacement : public QObject
{
public:
    // aspects: width / height of the two views' world rectangles.
    CWindowPlacement(QWidget& window, const CDialogLayout& layout, CGameSettings& settings,
                     double editorAspect, double worldAspect);

    // Where a window of this client size fits on the screen the window
    // opens on: its available area less a window manager's frame.
    static QSize Room(const QWidget& window);

    // Where a window saved at `saved` (client area) opens, given the
    // screens' available areas (the primary first): where it was when at
    // least 90 % of it lies on one area, no larger than the largest area;
    // otherwise `preferred` (bounded by the primary's area) centred on the
    // primary. Never smaller than `minimum`.
    static QRect Placed(const QRect& saved, const QList<QRect>& available, const QSize& minimum,
                        const QSize& preferred);

    // The saved size, place and full screen when there are any that fit the
    // screens, otherwise the table's size within the screen's available
    // area, centred on it.
    void Restore();
    void ToggleFullScreen();
    bool IsFullScreen() const { return fullScreen || window.isFullScreen(); }
    // Windowed: the dialog's own layout. Full screen: the two views alone
    // over a dark backdrop that covers the other controls.
    void Arrange();
    // Told when the window goes full screen or comes back.
    void SetFullScreenChanged(std::function<void(bool)> changed) { fullScreenChanged = std::move(changed); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize FirstSize() const;
    void FollowStateSoon();
    void FollowState();
    void SaveWindow();

    QWidget& window;
    CDialogLayout layout;
    CGameSettings& settings;
    double editorAspect;
    double worldAspect;
    // Where the window was before it went full screen.
    QRect normalGeometry;
    // Asked for by the player; the window system may not say so.
    bool fullScreen = false;
    QWidget* backdrop = nullptr;
    std::function<void(bool)> fullScreenChanged;
    // What Arrange last laid out.
    bool arrangedFullScreen = false;
};
