#pragma once

#include "CReplayListDialog.h"
#include "CWorldSnapshot.h"
#include "MatchRecord.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>

class CGameWorld;
class CJaxoDlg;

class CReplayWindow;

// The dialog's Replays button: opens the list of kept matches, and plays
// the one chosen in the window. The world is put back as it was before
// watching when the replay is left (Escape, or the button, which reads
// "Stop replay" meanwhile). A match under way is paused while the list is
// open.
class CReplayBrowser : public QObject
{
public:
    CReplayBrowser(CJaxoDlg& dialog, CGameWorld& world, std::string folder);
    ~CReplayBrowser() override;

    CReplayBrowser(const CReplayBrowser&) = delete;
    CReplayBrowser& operator=(const CReplayBrowser&) = delete;

    // The button: the list, or leaving the replay being watched.
    void OnReplays();
    void Watch(const MatchRecord& record);
    void StopWatching();
    // The open list, or null.
    CReplayListDialog* List() const { return list; }
    // The replay being watched, or null.
    CReplayWindow* Watching() const { return watching.get(); }

private:
    void ShowButton();

    QPointer<CJaxoDlg> dialog;
    CGameWorld& world;
    std::string folder;
    QPointer<CReplayListDialog> list;
    std::unique_ptr<CReplayWindow> watching;
    // The world and held keys before watching.
    CWorldSnapshot before;
};
