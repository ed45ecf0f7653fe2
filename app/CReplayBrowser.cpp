/*
 * Switches the game window between live play and a recorded match. OnReplays opens the list, whose
 * choice comes back to Watch; Watch takes a snapshot of the world and hands that same world to a
 * replay window. StopWatching ends the replay and restores the snapshot. The dialog may be
 * destroyed first, so it is held by a QPointer and tested before use.
 */
#include "CReplayBrowser.h"

#include "CGameWorld.h"
#include "CJaxoDlg.h"
#include "CNetworkPlay.h"
#include "CReplayListDialog.h"
#include "CReplayWindow.h"
#include "ControlIds.h"
#include "StatusText.h"

#include <QPushButton>

CReplayBrowser::CReplayBrowser(CJaxoDlg& dialog, CGameWorld& world, std::string folder)
    : dialog(&dialog), world(world), folder(std::move(folder))
{
    if (auto* button = qobject_cast<QPushButton*>(dialog.GetControl(IdReplays)))
        connect(button, &QPushButton::clicked, this, &CReplayBrowser::OnReplays);
}

CReplayBrowser::~CReplayBrowser()
{
    delete list;
    StopWatching();
}

void CReplayBrowser::OnReplays()
{
    if (!dialog)
        return;
    if (watching)
    {
        StopWatching();
        return;
    }
    const bool networked = dialog->Network() && !dialog->Network()->Ended();
    // Read before OnPause: a match paused for the list still counts as under way, so the list
    // opens with watching barred.
    const bool running = world.MatchRunning();
    // The match waits while the list is open (a network match cannot).
    if (running && !networked && world.state != GameState::Paused)
        dialog->OnPause();
    delete list;
    list = new CReplayListDialog(dialog, folder, !running && !networked,
                                 [this](const MatchRecord& record) { Watch(record); });
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->open();
}

void CReplayBrowser::Watch(const MatchRecord& record)
{
    if (!dialog || watching)
        return;
    // Must come before the replay window is made, as that window is given this same world.
    before.Take(world, &dialog->input);
    watching = std::make_unique<CReplayWindow>(*dialog, world, record);
    watching->SetLeave([this] { StopWatching(); });
    ShowButton();
}

void CReplayBrowser::StopWatching()
{
    if (!watching)
        return;
    // The replay window goes first, so it is no longer there to act on the world once the snapshot
    // is back.
    watching.reset();
    if (!dialog)
        return;
    before.Put(world, &dialog->input);
    ShowButton();
    SetStatusText(L"Back from the replay");
}

void CReplayBrowser::ShowButton()
{
    if (dialog)
        dialog->SetControlText(IdReplays,
                               watching ? QStringLiteral("Stop replay") : QStringLiteral("Replays"));
}
