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
    auto* save = new QShortcut(QKeySequence::Save, &dialog);
    connect(save, &QShortcut::activated, this, &CReplayKeeper::SaveOnDemand);
}

CReplayKeeper::~CReplayKeeper()
{
    if (dialog)
    {
        dialog->recorder.SetFinished({});
    }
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
    if (saved && onDemand)
    {
        SetStatusText(L"Replay saved to " + Wide(pathOrError));
    }
    else if (!saved && (onDemand || newReason))
    {
        SetStatusText(L"Could not save the replay: " + Wide(pathOrError));
    }
}
