#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// Keeps a flood of alike log lines (dropped frames, refused connections)
// from filling the log: the first line of a kind shows at once; the rest of
// that kind within the next 10 s becomes one line with their count. Lines
// that differ only in their numbers are of one kind.
class LogSummary
{
public:
    static constexpr std::int64_t kWindowMs = 10000;

    explicit LogSummary(std::function<void(const std::string& line)> out) : out(std::move(out)) {}

    void Add(const std::string& line, std::int64_t now);
    // Tells the counts of windows that have passed; call now and then.
    void Flush(std::int64_t now);

private:
    struct Kind
    {
        std::int64_t since = 0;
        std::uint64_t more = 0;
        std::string last;
    };
    static constexpr std::size_t kMaxKinds = 64;

    std::function<void(const std::string& line)> out;
    std::map<std::string, Kind> kinds;
};
