#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Lines of text put together from glyphs rasterised once each (outline,
// halo and fill), so a line that changes every frame, as a number does,
// costs copying its glyphs rather than outlining it anew.
class GlyphCache
{
public:
    // The line as an RGBA image (straight alpha): antialiased glyphs in a
    // thin dark halo, transparent around it. The halo widens the image by
    // TextHaloWidth on every side; the glyphs sit where they would without
    // it. Null for no extent.
    QImage Line(const QFont& font, const std::wstring& text, std::uint32_t color);

private:
    struct Glyph
    {
        // Where the images' top-left corner lies from the pen on the baseline.
        QPoint offset;
        // The halo's coverage (alpha only) and the glyph in its colour
        // (premultiplied); null for a glyph with no ink.
        QImage halo;
        QImage fill;
        double advance = 0.0;
    };
    struct Face
    {
        QFont font;
        std::uint32_t color = 0;
        std::unordered_map<wchar_t, Glyph> glyphs;
    };

    Face& FaceOf(const QFont& font, std::uint32_t color);
    const Glyph& GlyphOf(Face& face, wchar_t character);

    std::vector<Face> faces;
    // Reused for each line's halo coverage.
    std::vector<std::uint8_t> coverage;
};

int TextHaloWidth(const QFont& font);
