#include "CReplayKeeper.h"

#include "CJaxoDlg.h"
#include "StatusText.h"

#include <QShortcut>

#include <cstdio>

namespace
{
std::wstring Wide(const std::string& text)
{
    return QString::fromStdString(text).toStdWString();
}
} // namespace

CReplayKeeper::CReplayKeeper(CJaxoDlg& dialog, CReplayArchive archive)
    : dialog(&dialog), archive(std::move(archive))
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
}

void CReplayKeeper::SaveFinished(const MatchRecord& record)
{
    if (archive.SaveAutomatic(record, lastSave))
    {
        return;
    }
    // Once: a folder that cannot be written to stays so for every match.
    if (!failureTold)
    {
        failureTold = true;
        std::fprintf(stderr, "jaxo: could not save the replay: %s\n", lastSave.c_str());
        SetStatusText(L"Could not save the replay: " + Wide(lastSave));
    }
}

void CReplayKeeper::SaveOnDemand()
{
    MatchRecord record;
    if (!dialog || !dialog->recorder.CurrentOrLast(record))
    {
        SetStatusText(L"No match to save yet");
        return;
    }
    if (archive.SaveKept(record, lastSave))
    {
        SetStatusText(L"Replay saved to " + Wide(lastSave));
    }
    else
    {
        SetStatusText(L"Could not save the replay: " + Wide(lastSave));
    }
}
