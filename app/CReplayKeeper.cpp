/*
 * Connects the match recorder to the saver and reports what became of each save. Finished matches
 * and journal steps flow from the recorder to the saver; the answers are queued back with
 * QMetaObject::invokeMethod, so Told and the status line run in the thread this object lives in. A
 * queued answer is dropped if the object is destroyed first, which is why a failed automatic save
 * is also written straight to standard error.
 */
#include "CReplayKeeper.h"

#include "CJaxoDlg.h"
#include "SafeFile.h"
#include "StatusText.h"

#include <QShortcut>

#include <cstdio>

namespace
{
std::wstring Wide(const std::string& text)
{
    return QString::fromStdString(SafeFile::Escaped(text)).toStdWString();
}
} // namespace

CReplayKeeper::CReplayKeeper(CJaxoDlg& dialog, CReplayArchive archive)
    : dialog(&dialog), saver(std::move(archive))
{
    dialog.recorder.SetFinished([this](const MatchRecord& record) { SaveFinished(record); });
    dialog.recorder.SetJournal([this](CMatchRecorder::JournalStep step, std::vector<std::uint8_t> bytes)
                               { saver.Journal(step, std::move(bytes)); });
    saver.SetJournalFailed(
        [](const std::string& error)
        {
            std::fprintf(stderr, "jaxo: the match under way is kept only when it ends: %s\n",
                         SafeFile::Escaped(error).c_str());
        });
    saver.RecoverJournals(
        [this](const std::vector<MatchJournal::Recovered>& recovered)
        {
            // One line for all of them: a status line is read once.
            std::string said;
            int saved = 0;
            for (const MatchJournal::Recovered& one : recovered)
            {
                if (one.saved)
                    ++saved;
                std::fprintf(stderr, "jaxo: %s %s\n",
                             one.saved ? "a match a game left when it died is saved to" :
                                         "a match a game left when it died could not be saved:",
                             SafeFile::Escaped(one.pathOrError).c_str());
                // A saved path replaces what was noted; a failure is noted only while there is
                // nothing else. With a failure E1, a path P1 and a failure E2, said ends as P1 and
                // saved as 1. With failures alone, said is the first reason.
                if (said.empty() || one.saved)
                    said = one.pathOrError;
            }
            // The queued call holds copies of said and saved, as these locals are gone by the time
            // it runs.
            QMetaObject::invokeMethod(
                this,
                [=, this]
                {
                    if (saved > 0)
                        SetStatusText((saved == 1 ? L"The match that was under way when the game ended is saved to "
                                                  : L"The matches that were under way when games ended are saved, the last to ") +
                                      Wide(said));
                    else
                        SetStatusText(L"Could not save the match that was under way when the game ended: " +
                                      Wide(said));
                },
                Qt::QueuedConnection);
        });
    auto* save = new QShortcut(QKeySequence::Save, &dialog);
    connect(save, &QShortcut::activated, this, &CReplayKeeper::SaveOnDemand);
}

CReplayKeeper::~CReplayKeeper()
{
    // The recorder's callbacks hold this object's pointer, so they are cleared while the dialog,
    // and the recorder in it, still lives.
    if (dialog)
    {
        dialog->recorder.SetFinished({});
        dialog->recorder.SetJournal({});
    }
    // The game ends without keeping a match still under way (a measuring
    // run's): its journal is no dead game's.
    saver.Journal(CMatchRecorder::JournalStep::End, {});
    // Waits for the saves still under way, as their callbacks use this object.
    saver.Flush();
}

void CReplayKeeper::SaveFinished(const MatchRecord& record)
{
    saver.SaveAutomatic(record,
                        [this](bool saved, const std::string& pathOrError, bool newReason)
                        {
                            // Here too, as the game may be ending and its status line gone.
                            if (newReason)
                            {
                                std::fprintf(stderr, "jaxo: could not save the replay: %s\n",
                                             SafeFile::Escaped(pathOrError).c_str());
                            }
                            QMetaObject::invokeMethod(
                                this, [=, this] { Told(saved, pathOrError, false, newReason); },
                                Qt::QueuedConnection);
                        });
}

void CReplayKeeper::SaveOnDemand()
{
    MatchRecord record;
    if (!dialog || !dialog->recorder.CurrentOrLast(record))
    {
        SetStatusText(L"No match to save yet");
        return;
    }
    // The record is handed over whole: the save may still need it after this function has
    // returned.
    saver.SaveKept(std::move(record),
                   [this](bool saved, const std::string& pathOrError, bool newReason)
                   {
                       QMetaObject::invokeMethod(
                           this, [=, this] { Told(saved, pathOrError, true, newReason); },
                           Qt::QueuedConnection);
                   });
}

void CReplayKeeper::Told(bool saved, const std::string& pathOrError, bool onDemand, bool newReason)
{
    lastSave = pathOrError;
    // An automatic save that works is silent, and so is one that fails for a reason already told.
    // A save on demand gets an answer either way, even when the same failure repeats.
    if (saved && onDemand)
    {
        SetStatusText(L"Replay saved to " + Wide(pathOrError));
    }
    else if (!saved && (onDemand || newReason))
    {
        SetStatusText(L"Could not save the replay: " + Wide(pathOrError));
    }
}
