#pragma once

#include "CReplaySaver.h"

#include <QObject>
#include <QPointer>

#include <string>

class CJaxoDlg;

// Saves the dialog's matches: each one as it ends (the archive keeps the
// newest), and the current or last one on Ctrl+S, saying where on the status
// line. The saving runs off the game's thread. A failure is told on the
// status line and standard error, once for each new reason, and never stops
// the game. The saves under way are finished before it goes.
class CReplayKeeper : public QObject
{
public:
    CReplayKeeper(CJaxoDlg& dialog, CReplayArchive archive);
    ~CReplayKeeper() override;

    CReplayKeeper(const CReplayKeeper&) = delete;
    CReplayKeeper& operator=(const CReplayKeeper&) = delete;

    // Ctrl+S.
    void SaveOnDemand();
    // Until every save asked for so far is done (its status line then
    // follows from the event loop).
    void Flush() { saver.Flush(); }
    // The path or the reason of the last save done.
    const std::string& LastSave() const { return lastSave; }

private:
    void SaveFinished(const MatchRecord& record);
    // On the game's thread, after a save.
    void Told(bool saved, const std::string& pathOrError, bool onDemand, bool newReason);

    // The dialog may go first (main keeps this longer).
    QPointer<CJaxoDlg> dialog;
    std::string lastSave;
    CReplaySaver saver;
};
