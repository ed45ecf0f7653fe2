#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;

// Shown while a network match waits for the other machine. A host's box
// holds the invite with a Copy button and this machine's other addresses;
// Cancel (or Escape, or the close box) stops waiting. Not modal: the timer
// keeps the link going behind it. It deletes itself when closed.
class CNetworkWaitBox : public QDialog
{
public:
    // An empty invite: a joiner's box, only the heading and Cancel.
    CNetworkWaitBox(QWidget* parent, const QString& heading, const QString& invite,
                    const QStringList& otherAddresses);

    // The match ended before it began: the reason stays in front of the
    // player, with Close in place of Cancel, until the player closes it.
    void ShowFailure(const QString& reason);

    // How long Copy reads "Copied" after a click.
    static constexpr int copiedMilliseconds = 2000;

private:
    void Copy();

    QLabel* heading;
    QWidget* offer;
    QLineEdit* invite = nullptr;
    QPushButton* copy = nullptr;
    QPushButton* cancel;
};
