#pragma once

#include "ConnectionPlan.h"

#include <QDialog>

class CGameSettings;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// Asks how to meet the other player: Host (a port, or a broker; an invite is
// made) or Join (the host's invite), the broker and the player's name. The
// broker and the name are kept in the settings.
class CNetworkDialog : public QDialog
{
public:
    CNetworkDialog(QWidget* parent, CGameSettings& settings);

    // The plan chosen; false when cancelled.
    static bool Ask(QWidget* parent, CGameSettings& settings, ConnectionPlan& plan);

private:
    void Accept();

    CGameSettings& settings;
    QRadioButton* host;
    QRadioButton* join;
    QSpinBox* port;
    QLineEdit* target;
    QLineEdit* broker;
    QLineEdit* name;
    QLabel* error;
    ConnectionPlan chosen;
};
