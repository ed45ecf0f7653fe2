/*
 * Asks how to connect to the other player: as host, with a port and a ready-made invite, or by
 * joining with an invite received. Ask runs the dialog and hands back a ConnectionPlan on OK.
 * While the fields change, ShowInvite builds a trial plan from them to keep the invite current;
 * Accept builds the real one and keeps the dialog open if that fails. Both put the same code into
 * a host's plan, so the invite on show matches the plan handed back.
 */
#include "CNetworkDialog.h"

#include "CGameSettings.h"
#include "DirectTransport.h"
#include "LocalAddresses.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

CNetworkDialog::CNetworkDialog(QWidget* parent, CGameSettings& settings) : QDialog(parent), settings(settings)
{
    setWindowTitle(QStringLiteral("Player 1 vs Player 2 over the network"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    host = new QRadioButton(QStringLiteral("Host (you are player 1)"), this);
    join = new QRadioButton(QStringLiteral("Join (you are player 2)"), this);
    // Checked before toggled is connected, so showChoice has to be called by hand below for the
    // first display.
    host->setChecked(true);
    port = new QSpinBox(this);
    port->setRange(1, 65535);
    port->setValue(DirectTransport::kDefaultPort);
    invite = new QLineEdit(this);
    invite->setReadOnly(true);
    invite->setObjectName(QStringLiteral("invite"));
    copy = new QPushButton(QStringLiteral("Copy"), this);
    copy->setToolTip(QStringLiteral("Copy the invite, to paste it to the other player"));
    target = new QLineEdit(this);
    target->setObjectName(QStringLiteral("target"));
    target->setPlaceholderText(QStringLiteral("the host's invite: CODE@ADDRESS"));
    broker = new QLineEdit(settings.Broker(), this);
    broker->setObjectName(QStringLiteral("broker"));
    broker->setPlaceholderText(QStringLiteral("none (direct connection)"));
    broker->setToolTip(
        QStringLiteral("mqtts://host[:port] for TLS (port 8883 unless given), mqtt://host[:port] "
                       "for plain (1883); a bare host[:port] is TLS on port 8883 only"));
    name = new QLineEdit(settings.PlayerName(), this);
    name->setMaxLength(CGameSettings::maxNameLength);
    name->setPlaceholderText(QStringLiteral("optional"));
    // Wide enough that an invite code (all its characters are about as wide) reads whole.
    const QString sampleCode = QString::fromStdString(InviteCode{}.Text());
    // Two average characters are added to the text's width as room for the field's own frame and
    // margins.
    const int fieldWidth = fontMetrics().horizontalAdvance(sampleCode) + fontMetrics().averageCharWidth() * 2;
    for (QLineEdit* field : {target, broker, name})
        field->setMinimumWidth(fieldWidth);
    // A code and an address.
    invite->setMinimumWidth(fieldWidth + fontMetrics().horizontalAdvance(QStringLiteral("@[2001:db8::]:47820")));
    auto* inviteRow = new QHBoxLayout();
    inviteRow->addWidget(invite);
    inviteRow->addWidget(copy);
    error = new QLabel(this);
    error->setWordWrap(true);
    error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(host);
    form->addRow(QStringLiteral("Port"), port);
    form->addRow(QStringLiteral("Invite"), inviteRow);
    form->addRow(join);
    form->addRow(QStringLiteral("Invite"), target);
    form->addRow(QStringLiteral("Broker (mqtts://host[:port])"), broker);
    form->addRow(QStringLiteral("Your name"), name);
    layout->addLayout(form);
    layout->addWidget(error);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // Port and invite matter only to a host. The two radio buttons share a parent and so exclude
    // each other, which lets host's toggled signal report either choice.
    const auto showChoice = [this]
    {
        port->setEnabled(host->isChecked());
        invite->setEnabled(host->isChecked());
        ShowInvite();
    };
    connect(host, &QRadioButton::toggled, this, showChoice);
    // The invite field takes a paste at once: what is pasted there joins.
    connect(target, &QLineEdit::textEdited, this, [this] { join->setChecked(true); });
    // Port and broker both go into the plan behind the invite, so an edit to either has to rebuild
    // it.
    connect(port, &QSpinBox::valueChanged, this, [this] { ShowInvite(); });
    connect(broker, &QLineEdit::textChanged, this, [this] { ShowInvite(); });
    connect(copy, &QPushButton::clicked, this, [this] { QGuiApplication::clipboard()->setText(invite->text()); });
    showChoice();
    connect(buttons, &QDialogButtonBox::accepted, this, &CNetworkDialog::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CNetworkDialog::Accept()
{
    std::string reason;
    // One argument serves both roles: a host passes its port as text, a joining player the invite.
    const QString portOrTarget = host->isChecked() ? QString::number(port->value()) : target->text();
    if (!ConnectionPlan::Make(host->isChecked(), portOrTarget, broker->text().trimmed(), chosen, reason))
    {
        // The dialog stays open with the reason on show, and the settings keep their earlier
        // values.
        error->setText(QString::fromStdString(reason));
        return;
    }
    // A host's plan gets the dialog's own code, the one ShowInvite put in the invite that the
    // other player may already hold. A joining plan keeps what Make gave it.
    if (chosen.role == Protocol::Role::Host)
        chosen.code = code;
    settings.SetBroker(broker->text());
    settings.SetPlayerName(name->text());
    accept();
}

void CNetworkDialog::ShowInvite()
{
    ConnectionPlan plan;
    std::string reason;
    // When joining, Make is not called and reason stays empty, so the field and its placeholder
    // both go blank. When hosting fails, the reason appears as the placeholder.
    const bool made =
        host->isChecked() &&
        ConnectionPlan::Make(true, QString::number(port->value()), broker->text().trimmed(), plan, reason);
    if (made)
        plan.code = code;
    // value(0) gives the first local address, or a default-constructed one when the list is empty,
    // where plain indexing would be out of range.
    invite->setText(made ? plan.Invite(LocalAddresses(plan.port).value(0)) : QString());
    invite->setPlaceholderText(QString::fromStdString(reason));
    copy->setEnabled(made);
}

bool CNetworkDialog::Ask(QWidget* parent, CGameSettings& settings, ConnectionPlan& plan)
{
    CNetworkDialog dialog(parent, settings);
    // The caller's plan is written only after OK; Cancel leaves it untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    plan = dialog.chosen;
    return true;
}
