#pragma once

#include "CReplayArchive.h"

#include <QObject>
#include <QPointer>

#include <string>

class CJaxoDlg;

// Saves the dialog's matches: each one as it ends (the archive keeps the
// newest), and the current or last one on Ctrl+S, saying where on the status
// line. A failure to save is told once, on the status line and standard
// error, and never stops the game.
class CReplayKeeper : public QObject
{
public:
    CReplayKeeper(CJaxoDlg& dialog, CReplayArchive archive);
    ~CReplayKeeper() override;

    CReplayKeeper(const CReplayKeeper&) = delete;
    CReplayKeeper& operator=(const CReplayKeeper&) = delete;

    // Ctrl+S.
    void SaveOnDemand();
    // The path or the reason of the last save.
    const std::string& LastSave() const { return lastSave; }

private:
    void SaveFinished(const MatchRecord& record);

    // The dialog may go first (main keeps this longer).
    QPointer<CJaxoDlg> dialog;
    CReplayArchive archive;
    std::string lastSave;
    bool failureTold = false;
};
