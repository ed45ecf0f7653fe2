#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <map>

class QFont;

// The dialog's controls, laid out in dialog units: a horizontal unit is a
// quarter of the average character width of the dialog's font, a vertical
// unit an eighth of its height. Controls with text grow to hold it.
class CDialogLayout
{
public:
    explicit CDialogLayout(const QFont& font);

    // The font itself when its layout's smallest size fits the area,
    // otherwise the largest smaller face of its family that does (down to a
    // smallest readable one): the rows of the table hold text of the size
    // the units are measured in, and no larger.
    // worldAspect: width / height of the level view's world rectangle.
    static QFont FittingFont(const QFont& font, const QSize& area, double worldAspect);

    int BaseWidth() const { return baseWidth; }
    int BaseHeight() const { return baseHeight; }
    QRect ToPixels(int x, int y, int width, int height) const;
    // The dialog's client size in pixels as the table has it.
    QSize DialogSize() const;
    // The smallest client size that holds every control and both views at a
    // usable size: the level view (of that aspect) at least as wide as the
    // panel of controls.
    QSize MinimumSize(double worldAspect) const;

    // Creates every control of the dialog as a direct child of the parent,
    // each carrying its id; the addressable ones are put in the map.
    void CreateControls(QWidget* parent, std::map<int, QPointer<QWidget>>& controls) const;
    // Places the parent's controls for a client area of that size: the panel
    // of controls keeps its layout at the top right, the status line follows
    // the close-up, and each view is the largest rectangle of its aspect
    // (width / height of its world rectangle) in its area.
    void Arrange(QWidget* parent, const QSize& size, double editorAspect, double worldAspect) const;
    // Full screen: the close-up above the level's view, as wide as both can
    // be at their aspects, together as tall as the area allows, centred.
    static void FullScreenViews(const QSize& size, double editorAspect, double worldAspect, QRect& editor,
                                QRect& world);
    // Places the two views so (the other controls are left where they are).
    void ArrangeFullScreen(QWidget* parent, const QSize& size, double editorAspect, double worldAspect) const;

private:
    int baseWidth;
    int baseHeight;
};
