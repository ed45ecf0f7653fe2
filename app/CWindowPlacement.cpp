/*
 * Gives a top-level window its size and place, switches it in and out of full screen, and stores
 * its state when it hides. Resizes, toggles and Restore all end in Arrange, which lays out the
 * children for whatever IsFullScreen says at that moment. The windowed geometry is captured just
 * before full screen is requested; FollowState and SaveWindow later use it to find the way back. A
 * delayed check follows each toggle, because a request to the window system may go unanswered.
 */
#include "CWindowPlacement.h"

#include "CGameSettings.h"
#include "ControlIds.h"
#include "HZRMFC_UIWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

namespace
{
// The frame a window manager adds is unknown before the window shows: room
// for a title bar and borders.
const QSize assumedFrame(16, 48);
// How long a window manager gets to carry out a change of state.
constexpr int stateWaitMilliseconds = 300;
// How much of a restored window must lie on one screen's available area.
constexpr double visiblePart = 0.9;

qint64 Area(const QRect& rect)
{
    // An empty rectangle can have negative sides, and two of them would multiply to a positive
    // area. The 64-bit product cannot overflow for int sides.
    return rect.isEmpty() ? 0 : qint64{rect.width()} * rect.height();
}
} // namespace

CWindowPlacement::CWindowPlacement(QWidget& window, const CDialogLayout& layout, CGameSettings& settings,
                                   double editorAspect, double worldAspect)
    : window(window), layout(layout), settings(settings), editorAspect(editorAspect), worldAspect(worldAspect)
{
    window.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window.setMinimumSize(layout.MinimumSize(worldAspect));
    window.resize(FirstSize());
    // The filter goes in after the resize above: a Resize event makes Arrange use the backdrop,
    // which is still null here.
    window.installEventFilter(this);
    backdrop = new QWidget(&window);
    backdrop->setAutoFillBackground(true);
    QPalette dark = backdrop->palette();
    dark.setColor(QPalette::Window, Qt::black);
    backdrop->setPalette(dark);
    backdrop->hide();
    auto* fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), &window);
    connect(fullScreen, &QShortcut::activated, this, &CWindowPlacement::ToggleFullScreen);
}

QSize CWindowPlacement::Room(const QWidget& window)
{
    const QScreen* screen = window.screen();
    // Without a screen the result is Qt's largest widget size, so it bounds nothing. A 1920 x 1040
    // available area leaves 1904 x 992.
    return screen ? screen->availableGeometry().size() - assumedFrame
                  : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

QSize CWindowPlacement::FirstSize() const
{
    // The minimum is applied last, so on a very small screen it wins and the window may be larger
    // than the room.
    return layout.DialogSize().boundedTo(Room(window)).expandedTo(layout.MinimumSize(worldAspect));
}

QRect CWindowPlacement::Placed(const QRect& saved, const QList<QRect>& available, const QSize& minimum,
                               const QSize& preferred)
{
    if (available.isEmpty())
    {
        return saved.isValid() ? saved : QRect(QPoint(), preferred.expandedTo(minimum));
    }
    QSize largest;
    for (const QRect& area : available)
    {
        // The largest area is one real screen's size, not the greatest width and height taken from
        // different screens.
        if (Area(area) > qint64{largest.width()} * largest.height())
        {
            largest = area.size();
        }
    }
    if (saved.isValid())
    {
        const QRect place(saved.topLeft(), saved.size().boundedTo(largest).expandedTo(minimum));
        for (const QRect& area : available)
        {
            // Each screen is tested alone, so a window split evenly between two fails. A 1000 x
            // 800 window with 50 columns off screen keeps 760000 of 800000 pixels, 95 %, and
            // stays; with 150 off it keeps 85 % and is centred on the primary instead.
            if (static_cast<double>(Area(place.intersected(area))) >=
                visiblePart * static_cast<double>(Area(place)))
            {
                return place;
            }
        }
    }
    QRect centred(QPoint(), preferred.boundedTo(available.first().size()).expandedTo(minimum));
    centred.moveCenter(available.first().center());
    return centred;
}

void CWindowPlacement::Restore()
{
    QList<QRect> available;
    // Placed centres on the first entry, so the primary screen must lead the list; the loop then
    // skips it to avoid a duplicate.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
    {
        available << primary->availableGeometry();
    }
    for (const QScreen* screen : QGuiApplication::screens())
    {
        if (screen != QGuiApplication::primaryScreen())
        {
            available << screen->availableGeometry();
        }
    }
    const QRect place = Placed(settings.WindowRect(), available, layout.MinimumSize(worldAspect), FirstSize());
    window.setGeometry(place);
    if (settings.Maximized())
    {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    }
    if (settings.FullScreen())
    {
        // Taken after the window is placed and before the full-screen request, so there is a
        // windowed place to return to even when the session starts full screen.
        normalGeometry = window.geometry();
        fullScreen = true;
        window.setWindowState(window.windowState() | Qt::WindowFullScreen);
        FollowStateSoon();
    }
    Arrange();
}

void CWindowPlacement::ToggleFullScreen()
{
    // The request flag changes first, so the Arrange below already lays out for the new state
    // without waiting for the window system.
    fullScreen = !fullScreen;
    if (fullScreen)
    {
        normalGeometry = window.geometry();
        window.setWindowState(window.windowState() | Qt::WindowFullScreen);
    }
    else
    {
        window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
    }
    Arrange();
    FollowStateSoon();
}

void CWindowPlacement::FollowStateSoon()
{
    // With this object as the context, Qt drops the pending call if the placement is destroyed
    // first.
    QTimer::singleShot(stateWaitMilliseconds, this, &CWindowPlacement::FollowState);
}

// Without a window manager (a bare X server, a kiosk) nobody carries out a
// full-screen request (and the window system then reports the window as
// normal again): the window fills its screen, and gives it back, by itself.
void CWindowPlacement::FollowState()
{
    const QScreen* screen = window.screen();
    if (!screen || !window.isVisible())
    {
        return;
    }
    const QRect whole = screen->geometry();
    // Both branches compare the current request with the current geometry, so a call left over
    // from an earlier toggle does nothing once the window is right.
    if (fullScreen && window.geometry() != whole)
    {
        window.setGeometry(whole);
    }
    else if (!fullScreen && window.geometry() == whole && normalGeometry.isValid())
    {
        window.setGeometry(normalGeometry);
    }
}

void CWindowPlacement::Arrange()
{
    const bool full = IsFullScreen();
    if (full)
    {
        backdrop->setGeometry(window.rect());
        backdrop->show();
        // Stacking order matters: the backdrop rises over all its siblings first, then the two
        // views rise over it. Raised the other way round, it would hide the views as well.
        backdrop->raise();
        layout.ArrangeFullScreen(&window, window.size(), editorAspect, worldAspect);
        for (QWidget* view : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        {
            const int id = view->property(HZRMFC_UIWindow::controlIdProperty).toInt();
            if (id == IdEditorView || id == IdWorldView)
            {
                view->raise();
            }
        }
    }
    else
    {
        backdrop->hide();
        layout.Arrange(&window, window.size(), editorAspect, worldAspect);
    }
    if (full != arrangedFullScreen)
    {
        // Recorded before the callback runs, so an Arrange that the callback causes does not
        // report the same change again. It starts false, so a first windowed layout reports
        // nothing.
        arrangedFullScreen = full;
        if (fullScreenChanged)
        {
            fullScreenChanged(full);
        }
    }
}

void CWindowPlacement::SaveWindow()
{
    // The place to come back to is the one before full screen, also when the
    // window system took the filled screen for the normal place.
    const bool full = IsFullScreen();
    if (full && normalGeometry.isValid() && !window.isFullScreen())
    {
        window.setGeometry(normalGeometry);
    }
    // For a maximised or full-screen window this is Qt's own record of the normal place, not the
    // member of the same name.
    const QRect normal =
        window.isMaximized() || window.isFullScreen() ? window.normalGeometry() : window.geometry();
    // Uses the full-screen answer read at the top; if Qt has no valid normal place, the current
    // geometry is stored.
    settings.SetWindow(normal.isValid() ? normal : window.geometry(), window.isMaximized(), full);
}

bool CWindowPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window)
    {
        switch (event->type())
        {
        case QEvent::Resize:
            Arrange();
            break;
        case QEvent::Hide:
            SaveWindow();
            break;
        case QEvent::KeyPress:
            // Escape would close the dialog; full screen, it leaves full screen.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && IsFullScreen())
            {
                ToggleFullScreen();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
