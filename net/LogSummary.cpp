#include "LogSummary.h"

namespace
{
std::string KindOf(const std::string& line)
{
    std::string kind;
    for (const char c : line)
    {
        if (c < '0' || c > '9')
            kind += c;
    }
    return kind;
}
} // namespace

void LogSummary::Add(const std::string& line, std::int64_t now)
{
    Flush(now);
    std::string kind = KindOf(line);
    // A full table puts new kinds together, so the log stays bounded.
    if (kinds.size() >= kMaxKinds && kinds.find(kind) == kinds.end())
        kind.clear();
    const auto it = kinds.find(kind);
    if (it != kinds.end())
    {
        ++it->second.more;
        it->second.last = line;
        return;
    }
    kinds[kind] = {now, 0, {}};
    if (out)
        out(line);
}

void LogSummary::Flush(std::int64_t now)
{
    for (auto it = kinds.begin(); it != kinds.end();)
    {
        Kind& k = it->second;
        if (now - k.since < kWindowMs)
        {
            ++it;
            continue;
        }
        if (k.more == 0)
        {
            it = kinds.erase(it);
            continue;
        }
        // Still coming: one line for the window, and the next window counts.
        if (out)
            out(std::to_string(k.more) + " more like it in " + std::to_string(kWindowMs / 1000) +
                " s, the last: " + k.last);
        k = {now, 0, {}};
        ++it;
    }
}
