/*
 * Looks a fan up by a hash of its corners, shading and target size, and copies stored pixel runs
 * back on a match. Replay fills probe, which Wanted and Keep then work from, so after a miss the
 * caller draws that fan and calls Keep before the next Replay. EndFrame advances the frame count
 * by which entries and sightings age.
 */
#include "FanCache.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace
{
std::uint64_t Mixed(std::uint64_t hash, std::uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash * 0xFF51AFD7ED558CCDull;
}

// The bit pattern itself, so 0 and -0 hash apart, as they also differ in the memcmp below.
std::uint64_t Bits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Corners equal bit for bit: the same fill, NaN included.
bool SameCorners(const std::vector<ScreenVertex>& kept, const ScreenVertex* corners, int count)
{
    return kept.size() == std::size_t(count) &&
           std::memcmp(kept.data(), corners, sizeof(ScreenVertex) * std::size_t(count)) == 0;
}
} // namespace

// The cheap comparisons come first; the corners are still compared in full, because different fans
// can share a hash.
bool FanCache::Matches(const Key& key) const
{
    return key.hash == probe.hash && key.smooth == probe.smooth && key.width == probe.width &&
           key.height == probe.height && SameCorners(key.corners, probe.corners.data(), int(probe.corners.size()));
}

bool FanCache::Replay(const ScreenVertex* corners, int count, bool smooth, QImage& target)
{
    std::uint64_t hash = Mixed(Mixed(std::uint64_t(count), smooth ? 1 : 0),
                               std::uint64_t(target.width()) << 32 | std::uint32_t(target.height()));
    for (int i = 0; i < count; ++i)
    {
        hash = Mixed(Mixed(hash, Bits(corners[i].x) << 32 | Bits(corners[i].y)), corners[i].color);
    }
    probe.hash = hash;
    probe.corners.assign(corners, corners + count);
    probe.smooth = smooth;
    probe.width = target.width();
    probe.height = target.height();

    const auto kept = std::find_if(entries.begin(), entries.end(), [this](const Entry& e) { return Matches(e.key); });
    if (kept == entries.end())
    {
        // Drawn first in frame 1, a fan is only noted; in frame 2 it misses again but counts as
        // seen and may be kept; from frame 3 it can be replayed.
        const auto sighting =
            std::find_if(seen.begin(), seen.end(), [hash](const Sighting& s) { return s.hash == hash; });
        // Seen earlier in this frame only (a pair of limbs at rest) is not
        // standing still.
        probeSeen = sighting != seen.end() && sighting->frame < frame;
        if (sighting != seen.end())
        {
            sighting->frame = frame;
        }
        else
        {
            seen.push_back({hash, frame});
        }
        return false;
    }
    kept->lastUsed = frame;
    uchar* bits = target.bits();
    const qsizetype stride = target.bytesPerLine();
    const std::uint32_t* from = kept->pixels.data();
    // The pixels are packed without gaps, so from moves on by each run's length; end is exclusive.
    for (const PixelRun& run : kept->runs)
    {
        auto* line = reinterpret_cast<std::uint32_t*>(bits + run.row * stride);
        std::copy(from, from + (run.end - run.first), line + run.first);
        from += run.end - run.first;
    }
    return true;
}

bool FanCache::Wanted() const
{
    return probeSeen;
}

void FanCache::Keep(std::vector<PixelRun>& runs, const QImage& target)
{
    if (!probeSeen || target.width() != probe.width || target.height() != probe.height)
    {
        return;
    }
    // Triangles of one fan share rows and may overlap: one run per stretch.
    std::sort(runs.begin(), runs.end(),
              [](const PixelRun& p, const PixelRun& q) { return p.row < q.row || (p.row == q.row && p.first < q.first); });
    Entry entry;
    std::size_t count = 0;
    for (const PixelRun& run : runs)
    {
        // Overlapping or touching runs grow the last one: 10 to 20 and 15 to 30 on one row become
        // 10 to 30, and count goes from 10 to 20.
        if (!entry.runs.empty() && entry.runs.back().row == run.row && run.first <= entry.runs.back().end)
        {
            PixelRun& last = entry.runs.back();
            count += std::size_t(std::max(0, run.end - last.end));
            last.end = std::max(last.end, run.end);
            continue;
        }
        entry.runs.push_back(run);
        count += std::size_t(run.end - run.first);
    }
    // Nothing is evicted to make room: the fan is simply filled again next time.
    if (keptPixels + count > pixelBudget)
    {
        return;
    }
    entry.pixels.reserve(count);
    for (const PixelRun& run : entry.runs)
    {
        const auto* line = reinterpret_cast<const std::uint32_t*>(target.constScanLine(run.row));
        entry.pixels.insert(entry.pixels.end(), line + run.first, line + run.end);
    }
    entry.key = probe;
    entry.lastUsed = frame;
    keptPixels += count;
    entries.push_back(std::move(entry));
    // A second Keep without another Replay then does nothing.
    probeSeen = false;
}

void FanCache::EndFrame()
{
    ++frame;
    // With memory at 4 and frame now 10, entries last used in frame 6 stay and those of frame 5
    // go.
    const int oldest = frame - memory;
    const auto stale = std::remove_if(entries.begin(), entries.end(),
                                      [oldest](const Entry& e) { return e.lastUsed < oldest; });
    for (auto e = stale; e != entries.end(); ++e)
    {
        keptPixels -= e->pixels.size();
    }
    entries.erase(stale, entries.end());
    seen.erase(std::remove_if(seen.begin(), seen.end(), [oldest](const Sighting& s) { return s.frame < oldest; }),
               seen.end());
}
