/*
 * Builds the window that stands before the player until the other machine arrives. A heading comes
 * first, then a panel with the invite and the other addresses, then Cancel; either part of the
 * panel is left out when its text is empty. If the match fails first, ShowFailure turns the same
 * window into an error notice by hiding the panel whole. Cancel goes through QDialog::reject, as
 * Escape does, so a listener needs one signal for both.
 */
#include "CNetworkWaitBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CNetworkWaitBox::CNetworkWaitBox(QWidget* parent, const QString& headingText, const QString& inviteText,
                                 const QStringList& otherAddresses)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Jaxo"));
    // The box must be created with new: closing it deletes it, and a pointer kept elsewhere is
    // dead from then on.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    heading = new QLabel(headingText, this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setWordWrap(true);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(heading);
    // What serves only while waiting: gone once the match cannot begin.
    offer = new QWidget(this);
    auto* offerLayout = new QVBoxLayout(offer);
    offerLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(offer);
    // Without an invite, both invite and copy stay null, so code that uses them must test first or
    // run only from the Copy button.
    if (!inviteText.isEmpty())
    {
        offerLayout->addWidget(new QLabel(QStringLiteral("Give the other player this invite:"), offer));
        invite = new QLineEdit(inviteText, offer);
        invite->setObjectName(QStringLiteral("invite"));
        invite->setReadOnly(true);
        // The whole invite in sight, from its start.
        invite->setMinimumWidth(invite->fontMetrics().horizontalAdvance(inviteText) +
                                invite->fontMetrics().averageCharWidth() * 8);
        invite->setCursorPosition(0);
        copy = new QPushButton(QStringLiteral("Copy"), offer);
        copy->setToolTip(QStringLiteral("Copy the invite, to paste it to the other player"));
        // Enter copies; it must not cancel the wait by accident.
        copy->setDefault(true);
        connect(copy, &QPushButton::clicked, this, &CNetworkWaitBox::Copy);
        auto* row = new QHBoxLayout();
        row->addWidget(invite);
        row->addWidget(copy);
        offerLayout->addLayout(row);
    }
    if (!otherAddresses.isEmpty())
    {
        auto* others =
            new QLabel(QStringLiteral("From another network, one of this machine's other addresses "
                                      "serves in place of the one after @:\n") +
                           otherAddresses.join(QLatin1Char('\n')),
                       offer);
        others->setObjectName(QStringLiteral("others"));
        others->setWordWrap(true);
        others->setTextInteractionFlags(Qt::TextSelectableByMouse);
        offerLayout->addWidget(others);
    }
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Cancel does not become the button Enter presses merely by having the focus.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    if (copy)
        copy->setFocus();
}

void CNetworkWaitBox::ShowFailure(const QString& reason)
{
    heading->setText(QStringLiteral("The network match could not begin:\n") + reason);
    // Takes the invite, Copy and the other addresses away together; Enter then passes from Copy to
    // Close below.
    offer->hide();
    cancel->setText(QStringLiteral("Close"));
    cancel->setDefault(true);
    cancel->setFocus();
    // Grown to the reason: the box keeps the size it was shown at otherwise.
    adjustSize();
}

void CNetworkWaitBox::Copy()
{
    QGuiApplication::clipboard()->setText(invite->text());
    copy->setText(QStringLiteral("Copied"));
    // The button is the timer's context: if the box is deleted within the two seconds, the
    // callback is dropped with it.
    QTimer::singleShot(copiedMilliseconds, copy, [this] { copy->setText(QStringLiteral("Copy")); });
}
