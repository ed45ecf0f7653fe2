#pragma once

#include <QFrame>

#include <functional>

class QLabel;

// Every key and mouse action, over the middle of the window (full screen
// too). F1 opens and closes it, as do Escape and a click on it; it takes no
// keys itself, so the game goes on hearing its own.
class CKeySheet : public QFrame
{
public:
    // Told after it opens (true) or closes (false).
    CKeySheet(QWidget& window, std::function<void(bool open)> changed);

    void Toggle();
    // False when it was not open.
    bool Close();
    bool IsOpen() const { return isVisible(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Centred over the window and above the views.
    void Place();

    QWidget& window;
    QLabel* text;
    std::function<void(bool)> changed;
};
