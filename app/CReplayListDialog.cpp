/*
 * Lists the recorded matches of a folder and lets the player watch, keep, delete, copy or paste
 * them. Reload scans the folder into entries and makes one row for each, so a row number is also
 * the index into entries and results. CheckNext then replays the matches one by one from
 * zero-length timers and fills in their results. Keeping, deleting and pasting end in a Reload,
 * which invalidates pointers from Selected and may write its own message, so their closing Say
 * comes after it.
 */
#include "CReplayListDialog.h"

#include "ComputerLevelNames.h"
#include "LevelCode.h"
#include "MessageBox.h"
#include "ReplayCode.h"
#include "ReplayFile.h"
#include "SafeFile.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace
{

// The values of gameMode that this list tells apart; any other reads as "Two players".
constexpr int kNetworkMode = 3;
constexpr int kComputerMode = 2;

QString Text(const std::string& text)
{
    return QString::fromStdString(SafeFile::Escaped(text));
}

QString Minutes(std::int64_t milliseconds)
{
    // A negative length counts as 0. 125999 ms gives 125 s, shown as 2:05; hours are not split
    // off, so 3661000 ms reads 61:01.
    const std::int64_t seconds = std::max<std::int64_t>(milliseconds, 0) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString Opponent(const MatchRecord& record)
{
    if (record.gameMode == kNetworkMode)
        return QStringLiteral("Over the network");
    if (record.gameMode != kComputerMode)
        return QStringLiteral("Two players");
    // The check keeps a level outside the table from being used as an index; such a record reads
    // just "Computer".
    if (record.computerLevel < std::size(kComputerLevelNames))
        return QStringLiteral("Computer, %1").arg(QLatin1String(kComputerLevelNames[record.computerLevel]));
    return QStringLiteral("Computer");
}

// With the level's code, so a match on a generated level can be played again.
QString Mode(const MatchRecord& record)
{
    const MatchChoices& choices = record.start.Choices();
    const QString level = choices.level == LevelKind::Random
                              ? QStringLiteral("Random ") + QString::fromStdString(LevelCodeOf(choices.seed))
                              : QStringLiteral("Classic");
    const QString wind =
        choices.wind == WindKind::Changing ? QStringLiteral("Changing wind") : QStringLiteral("Still wind");
    return Opponent(record) + QStringLiteral(" · ") + level + QStringLiteral(" · ") + wind;
}

QString SecondPlayer(const MatchRecord& record)
{
    return record.gameMode == kComputerMode ? QStringLiteral("Computer") : QStringLiteral("Player 2");
}

// played is null until CheckNext has replayed the match. When the replay disagrees with the
// record, the reason is shown in place of a score, whatever end the record claims.
QString Result(const MatchRecord& record, const CReplayVerifier::Result* played)
{
    if (!played)
        return QStringLiteral("…");
    if (!played->matches)
        return QStringLiteral("Does not verify: ") + Text(played->reason);
    switch (record.end)
    {
    case MatchEnd::Reset:
        return QStringLiteral("Reset");
    case MatchEnd::InProgress:
        return QStringLiteral("Saved during the match");
    case MatchEnd::Quit:
        return QStringLiteral("Left during the match");
    case MatchEnd::Interrupted:
        return QStringLiteral("Cut short (the game stopped)");
    case MatchEnd::GameOver:
        break;
    }
    // Health below zero counts as 0 in the comparison as well as in the score. Between two
    // players, -5 against 30 reads "Player 2 won, 0 to 30", and -5 against -2 is a draw at 0 to 0.
    const int one = std::max(played->healthOne, 0);
    const int two = std::max(played->healthTwo, 0);
    const QString score = QStringLiteral(", %1 to %2").arg(one).arg(two);
    if (one == two)
        return QStringLiteral("Draw") + score;
    return (one > two ? QStringLiteral("Player 1") : SecondPlayer(record)) + QStringLiteral(" won") + score;
}

} // namespace

CReplayListDialog::CReplayListDialog(QWidget* parent, std::string folder, bool canWatch, WatchAction watch)
    : QDialog(parent), folder(std::move(folder)), canWatch(canWatch), watch(std::move(watch))
{
    setWindowTitle(QStringLiteral("Jaxo replays"));
    list = new QTreeWidget(this);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setHeaderLabels({QStringLiteral("Date and time"), QStringLiteral("Mode"), QStringLiteral("Players"),
                           QStringLiteral("Result"), QStringLiteral("Length")});
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(ColumnResult, QHeaderView::Stretch);
    connect(list, &QTreeWidget::itemSelectionChanged, this, &CReplayListDialog::ShowButtons);
    connect(list, &QTreeWidget::itemDoubleClicked, this, &CReplayListDialog::Watch);

    const auto button = [this](const char* text, void (CReplayListDialog::*action)())
    {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        // Leaves Enter with Watch, the default button, even when another button has the focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    watchButton = button("Watch", &CReplayListDialog::Watch);
    watchButton->setDefault(true);
    keepButton = button("Keep", &CReplayListDialog::Keep);
    deleteButton = button("Delete", &CReplayListDialog::Delete);
    copyButton = button("Copy as text", &CReplayListDialog::CopyAsText);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {watchButton, keepButton, deleteButton, button("Open folder", &CReplayListDialog::OpenFolder),
          copyButton, button("Paste", &CReplayListDialog::Paste)})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);

    message = new QLabel(this);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addWidget(message);
    layout->addLayout(buttons);
    resize(760, 380);
    // Comes last: it selects a row and may show a message, for which the buttons and the label
    // must exist.
    Reload();
}

void CReplayListDialog::Reload()
{
    // The path is copied because Selected points into entries, which the next line replaces.
    const std::string selected = Selected() ? Selected()->path : std::string();
    entries = ReplayShelf::Scan(folder);
    // Results are keyed by row, so they would land on the wrong matches after a new scan.
    results.clear();
    nextCheck = 0;
    // Checks already queued carry the old number and do nothing when they fire. If one was queued
    // at 3 and a paste makes this 4, only the new chain goes on.
    ++generation;
    list->clear();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        list->addTopLevelItem(new QTreeWidgetItem(ColumnCount));
        ShowRow(static_cast<int>(i));
    }
    for (int column = 0; column < ColumnCount; ++column)
    {
        if (column != ColumnResult)
            list->resizeColumnToContents(column);
    }
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const ReplayShelf::Entry& e) { return e.path == selected; });
    // The first row is chosen when the old selection is gone. In an empty list Select finds no
    // item and just updates the buttons.
    Select(found != entries.end() ? static_cast<int>(found - entries.begin()) : 0);
    if (entries.empty())
        Say(folder.empty() ? QStringLiteral("No folder for replays (neither XDG_DATA_HOME nor HOME is set)")
                           : QStringLiteral("No replays yet: every match played is kept here"));
    // The first check waits for the event loop, so opening the list is not held up by replaying a
    // match.
    QTimer::singleShot(0, this,
                       [this, at = generation]
                       {
                           if (at == generation)
                               CheckNext();
                       });
}

// Replays one match for each call and then queues the next, so clicks and keys are handled between
// two matches.
void CReplayListDialog::CheckNext()
{
    // Entries with a problem are not replayed: with problems in rows 0 and 1, the first check is
    // of row 2.
    while (nextCheck < entries.size() && !entries[nextCheck].problem.empty())
        ++nextCheck;
    if (nextCheck >= entries.size())
        return;
    results[nextCheck] = CReplayVerifier::Run(entries[nextCheck].record);
    ShowRow(static_cast<int>(nextCheck));
    ++nextCheck;
    QTimer::singleShot(0, this,
                       [this, at = generation]
                       {
                           if (at == generation)
                               CheckNext();
                       });
}

// Runs first from Reload, when there is no result yet and the cell reads "…", and again from
// CheckNext once there is one. An entry with a problem gets its time, file name and reason, and
// returns before its record is used.
void CReplayListDialog::ShowRow(int row)
{
    const ReplayShelf::Entry& entry = entries[static_cast<std::size_t>(row)];
    QTreeWidgetItem* item = list->topLevelItem(row);
    QString time = QDateTime::fromSecsSinceEpoch(entry.time).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (entry.kept)
        time += QStringLiteral(" (kept)");
    item->setText(ColumnTime, time);
    const QString file = Text(std::filesystem::path(entry.path).filename().string());
    if (!entry.problem.empty())
    {
        item->setText(ColumnPlayers, file);
        item->setText(ColumnResult, QStringLiteral("Cannot be watched: ") + Text(entry.problem));
        item->setToolTip(ColumnResult, item->text(ColumnResult));
        item->setForeground(ColumnResult, palette().brush(QPalette::Disabled, QPalette::Text));
        return;
    }
    const auto played = results.find(static_cast<std::size_t>(row));
    item->setText(ColumnMode, Mode(entry.record));
    item->setText(ColumnPlayers, QStringLiteral("Player 1 vs ") + SecondPlayer(entry.record));
    item->setText(ColumnResult, Result(entry.record, played != results.end() ? &played->second : nullptr));
    item->setToolTip(ColumnResult, item->text(ColumnResult));
    item->setText(ColumnLength, Minutes(entry.record.playMilliseconds));
    item->setToolTip(ColumnTime, file);
}

QString CReplayListDialog::Cell(int row, int column) const
{
    // topLevelItem gives null for a row out of range, and the cell then reads as empty.
    const QTreeWidgetItem* item = list->topLevelItem(row);
    return item ? item->text(column) : QString();
}

void CReplayListDialog::Select(int row)
{
    if (QTreeWidgetItem* item = list->topLevelItem(row))
        list->setCurrentItem(item);
    // Called directly as well, since choosing the row already selected, or no row, sends no
    // selection signal.
    ShowButtons();
}

int CReplayListDialog::SelectedRow() const
{
    QTreeWidgetItem* item = list->currentItem();
    // A current item can be deselected, so being current is not enough; -1 means that nothing is
    // selected.
    return item && item->isSelected() ? list->indexOfTopLevelItem(item) : -1;
}

// Null without a selection. The pointer goes into entries and is dead after the next Reload.
const ReplayShelf::Entry* CReplayListDialog::Selected() const
{
    const int row = SelectedRow();
    return row >= 0 && row < Rows() ? &entries[static_cast<std::size_t>(row)] : nullptr;
}

QString CReplayListDialog::Message() const
{
    return message->text();
}

void CReplayListDialog::Say(const QString& text)
{
    message->setText(text);
}

void CReplayListDialog::ShowButtons()
{
    const ReplayShelf::Entry* entry = Selected();
    // An entry with a problem can still be deleted, but nothing else. canWatch does not disable
    // Watch: pressing it during a match tells the player why it must wait.
    const bool watchable = entry && entry->problem.empty();
    watchButton->setEnabled(watchable);
    keepButton->setEnabled(watchable && !entry->kept);
    deleteButton->setEnabled(entry != nullptr);
    copyButton->setEnabled(watchable);
    watchButton->setToolTip(canWatch ? QString()
                                     : QStringLiteral("A match is under way: watch after it, or reset it"));
}

void CReplayListDialog::Watch()
{
    const ReplayShelf::Entry* entry = Selected();
    if (!entry || !entry->problem.empty())
        return;
    if (!canWatch)
    {
        Say(QStringLiteral("A match is under way: watch this one after it ends, or reset it first"));
        return;
    }
    // A copy, because accept closes this dialog, and one set to delete on close takes its entries
    // with it. Closing first also has the list out of the way when the replay starts.
    const MatchRecord record = entry->record;
    accept();
    watch(record);
}

void CReplayListDialog::Keep()
{
    const ReplayShelf::Entry* entry = Selected();
    if (!entry || !entry->problem.empty() || entry->kept)
        return;
    std::string pathOrError;
    if (!ReplayShelf::Keep(*entry, pathOrError))
    {
        Say(QStringLiteral("Could not keep it: ") + Text(pathOrError));
        return;
    }
    // On success pathOrError is the kept replay's path, which is selected again here. entry is
    // dead after this call.
    ReloadAt(pathOrError);
    Say(QStringLiteral("Kept: it stays until you delete it"));
}

void CReplayListDialog::Delete()
{
    const ReplayShelf::Entry* entry = Selected();
    if (!entry)
        return;
    // The row is noted now, as neither entry nor the selection outlasts the reload.
    const int row = SelectedRow();
    const std::wstring name =
        QString::fromStdString(SafeFile::Escaped(std::filesystem::path(entry->path).filename().string()))
            .toStdWString();
    if (!AskMessageBox(this, L"Delete the replay " + name + L"?", L"Jaxo"))
        return;
    std::string error;
    if (!ReplayShelf::Delete(*entry, error))
    {
        Say(Text(error));
        return;
    }
    list->setCurrentItem(nullptr);
    Reload();
    // Selects the row that moved up, or the new last one: after row 4 of rows 0 to 4 is deleted,
    // min(4, 3) gives row 3. With none left the row is -1, which selects nothing.
    Select(std::min(row, Rows() - 1));
    Say(QStringLiteral("Deleted"));
}

void CReplayListDialog::OpenFolder()
{
    std::error_code error;
    // Created here so that the button works before there is any replay; passing error makes a
    // failure a message instead of an exception.
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    if (folder.empty() || error ||
        !QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(folder))))
        Say(QStringLiteral("Could not open the folder; the replays are in ") + Text(folder));
    else
        Say(QStringLiteral("The replays are in ") + Text(folder));
}

void CReplayListDialog::CopyAsText()
{
    const ReplayShelf::Entry* entry = Selected();
    if (!entry || !entry->problem.empty())
        return;
    // The file as it is: a match recorded in an older format verifies only in it.
    std::vector<std::uint8_t> file;
    std::string error;
    if (!SafeFile::Read(entry->path, ReplayFile::kMaxFileBytes, file, error))
    {
        Say(QStringLiteral("Could not copy it: ") + Text(error));
        return;
    }
    const std::string code = ReplayCode::Encode(file);
    QGuiApplication::clipboard()->setText(
        QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size())));
    Say(QStringLiteral(
            "Copied as text (%1 characters): paste it into a chat; the other player pastes it here "
            "with Paste, or runs jaxo --replay with it")
            .arg(code.size()));
}

void CReplayListDialog::Paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    // Looked at before it is copied again.
    if (static_cast<std::size_t>(text.size()) > ReplayCode::kMaxChars)
    {
        Say(QStringLiteral("What was copied is too long for a replay code"));
        return;
    }
    std::vector<std::uint8_t> file;
    MatchRecord record;
    std::string error;
    // Text becomes file bytes, then the bytes become a record; the second step is skipped if the
    // first fails, so error tells of the step that failed. The record serves only as a test:
    // AddPasted is given the bytes themselves.
    if (!ReplayCode::Decode(text.toStdString(), file, error) ||
        !ReplayFile::Decode(file.data(), file.size(), record, error))
    {
        Say(QStringLiteral("The copied text is no replay: ") + Text(error));
        return;
    }
    std::string pathOrError;
    if (!ReplayShelf::AddPasted(folder, file, pathOrError))
    {
        Say(QStringLiteral("Could not keep the pasted replay: ") + Text(pathOrError));
        return;
    }
    ReloadAt(pathOrError);
    Say(QStringLiteral("Pasted and kept: its result shows once it is played again here; Watch plays it"));
}

void CReplayListDialog::ReloadAt(const std::string& path)
{
    // Clears the old selection so that Reload does not look for it again.
    list->setCurrentItem(nullptr);
    Reload();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const ReplayShelf::Entry& e) { return e.path == path; });
    // If the path is not among the entries, the index equals their count. No row has that number,
    // so the first row, chosen by Reload, stays selected.
    Select(static_cast<int>(found - entries.begin()));
}
