#pragma once

#include "ConnectionPlan.h"
#include "InviteCode.h"

#include <QDialog>

class CGameSettings;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Asks how to meet the other player: Host (a port, or a broker), with the
// invite to give the other player and a Copy button beside it, or Join (the
// host's invite); the broker and the player's name. The broker and the name
// are kept in the settings.
class CNetworkDialog : public QDialog
{
public:
    CNetworkDialog(QWidget* parent, CGameSettings& settings);

    // The plan chosen; false when cancelled.
    static bool Ask(QWidget* parent, CGameSettings& settings, ConnectionPlan& plan);
    // Once accepted: a host's plan holds the invite it showed.
    const ConnectionPlan& Chosen() const { return chosen; }

private:
    void Accept();
    // The host's invite as the port and broker now say.
    void ShowInvite();

    CGameSettings& settings;
    // Made once: the invite shown (and perhaps already copied) stays the match's.
    InviteCode code = InviteCode::Random();
    QRadioButton* host;
    QRadioButton* join;
    QSpinBox* port;
    QLineEdit* invite;
    QPushButton* copy;
    QLineEdit* target;
    QLineEdit* broker;
    QLineEdit* name;
    QLabel* error;
    ConnectionPlan chosen;
};
