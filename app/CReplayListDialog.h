#pragma once

#include "CReplayVerifier.h"
#include "ReplayShelf.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

// The Replays list: the kept matches, newest first (date and time, mode,
// players, result, length), with Watch, Keep, Delete, Open folder, Copy as
// text and Paste. Each match is played again without a window after the
// list shows, one at a time between events, to tell its result and whether
// it still verifies.
class CReplayListDialog : public QDialog
{
public:
    using WatchAction = std::function<void(const MatchRecord&)>;

    // canWatch: false while a match or network session runs (Watch then
    // says why instead).
    CReplayListDialog(QWidget* parent, std::string folder, bool canWatch, WatchAction watch);

    enum Column
    {
        ColumnTime,
        ColumnMode,
        ColumnPlayers,
        ColumnResult,
        ColumnLength,
        ColumnCount
    };

    void Reload();
    int Rows() const { return static_cast<int>(entries.size()); }
    QString Cell(int row, int column) const;
    void Select(int row);
    // The line under the list: what the last action did, or why it could not.
    QString Message() const;
    // Results still being worked out.
    bool Checking() const { return nextCheck < entries.size(); }

    // The buttons.
    void Watch();
    void Keep();
    void Delete();
    void OpenFolder();
    void CopyAsText();
    void Paste();

private:
    const ReplayShelf::Entry* Selected() const;
    int SelectedRow() const;
    void CheckNext();
    // Reloaded, with that file's row chosen.
    void ReloadAt(const std::string& path);
    void ShowRow(int row);
    void ShowButtons();
    void Say(const QString& text);

    std::string folder;
    bool canWatch;
    WatchAction watch;
    std::vector<ReplayShelf::Entry> entries;
    std::map<std::size_t, CReplayVerifier::Result> results;
    std::size_t nextCheck = 0;
    // Bumped by each reload, so a check queued before it is dropped.
    int generation = 0;
    QTreeWidget* list = nullptr;
    QLabel* message = nullptr;
    QPushButton* watchButton = nullptr;
    QPushButton* keepButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* copyButton = nullptr;
};
