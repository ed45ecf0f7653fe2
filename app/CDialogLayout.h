#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <map>

class QFont;

// The dialog's controls, laid out in dialog units: a horizontal unit is a
// quarter of the font's average character width, a vertical unit an eighth
// of its height, so the layout grows with the desktop's font.
class CDialogLayout
{
public:
    explicit CDialogLayout(const QFont& font);

    int BaseWidth() const { return baseWidth; }
    int BaseHeight() const { return baseHeight; }
    QRect ToPixels(int x, int y, int width, int height) const;
    // The dialog's client size in pixels.
    QSize DialogSize() const;

    // Creates every control of the dialog as a direct child of the parent,
    // each carrying its id; the addressable ones are put in the map.
    void CreateControls(QWidget* parent, std::map<int, QPointer<QWidget>>& controls) const;

private:
    int baseWidth;
    int baseHeight;
};
