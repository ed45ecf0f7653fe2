#pragma once

#include "WorkerThread.h"

#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// The settings file: "[group]" lines and "key=value" lines of plain words
// and numbers. Read once, as outside input (a regular file of at most
// kMaxBytes, never a pipe or device); written whole, through a temporary
// file renamed into place, off the game's thread. A file that exists but
// cannot be read is never written over: the changes then stay in memory.
// Named like QSettings' calls, as it stands in for one.
class SettingsFile
{
public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    // The file's name as the file system's bytes.
    explicit SettingsFile(std::string path);
    // Waits for the last write.
    ~SettingsFile();

    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // "group/key"'s text; an invalid QVariant when there is none.
    QVariant value(const char* key) const;
    QVariant value(const QString& key) const { return value(key.toUtf8().constData()); }
    // Written soon after; a change that follows before the write only
    // makes the one write newer.
    void setValue(const char* key, const QVariant& value);
    void remove(const char* key);
    // Until every change so far is on disk (or failed).
    void Flush();

    // Why the file could not be read (the defaults are then used, and
    // nothing is written); empty when it was read or does not exist.
    const std::string& ReadError() const { return readError; }

private:
    void Parse(const std::vector<std::uint8_t>& bytes);
    // The whole file; without the keys the game does not know when all of
    // them would be more than kMaxBytes.
    std::vector<std::uint8_t> Text() const;
    std::vector<std::uint8_t> Text(bool knownOnly) const;
    void ScheduleWrite();
    void WriteLatest();

    std::string path;
    std::map<std::string, std::string> values;
    // The keys the game asked for or set; others (a newer version's, a
    // hand-edited file's) go first when the file would outgrow kMaxBytes.
    mutable std::set<std::string> known;
    std::string readError;
    bool toldTooLarge = false;

    // What the writer is to put on disk next; shared with its thread.
    struct Pending
    {
        std::mutex mutex;
        std::vector<std::uint8_t> bytes;
        bool queued = false;
        std::string lastError;
    };
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
    // Last: its thread ends (finishing the writes) before the rest goes.
    WorkerThread writer;
};
