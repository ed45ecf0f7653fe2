#pragma once

#include "GlFont.h"
#include "GlyphCache.h"

#include <QFont>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>


// Rasterises strings into images (one way for every device, from glyphs) and keeps the
// most recently used ones in the device's own form, so a text drawn every
// frame is rasterised once.
template <class Stored>
class TextRasterizer
{
public:
    // Turns a rasterised line (straight alpha) into what the device draws.
    using Make = std::function<std::shared_ptr<Stored>(const QImage&)>;

    explicit TextRasterizer(Make make) : make(std::move(make)) { entries.reserve(capacity); }

    // The device's form of the text, or null for a text with no extent.
    const Stored* Find(const GlFont& font, const std::wstring& text, std::uint32_t color)
    {
        ++clock;
        for (Entry& entry : entries)
        {
            if (entry.color == color && entry.text == text && entry.font == font.Font())
            {
                entry.lastUse = clock;
                return entry.stored.get();
            }
        }
        auto stored = make(glyphs.Line(font.Font(), text, color));
        if (!stored)
        {
            return nullptr;
        }
        if (entries.size() == capacity)
        {
            entries.erase(std::min_element(entries.begin(), entries.end(),
                                           [](const Entry& a, const Entry& b)
                                           { return a.lastUse < b.lastUse; }));
        }
        entries.push_back(Entry{font.Font(), text, color, std::move(stored), clock});
        return entries.back().stored.get();
    }

private:
    struct Entry
    {
        QFont font;
        std::wstring text;
        std::uint32_t color = 0;
        std::shared_ptr<Stored> stored;
        std::uint64_t lastUse = 0;
    };

    static constexpr std::size_t capacity = 64;

    Make make;
    GlyphCache glyphs;
    std::vector<Entry> entries;
    std::uint64_t clock = 0;
};
