#pragma once

#include <QFont>
#include <QImage>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GlContext;
class GlFont;
class GlTexture;

// Rasterises strings into textures and keeps the most recently used ones, so
// a text drawn every frame is rasterised once.
class TextRasterizer
{
public:
    explicit TextRasterizer(std::shared_ptr<GlContext> context);

    // The texture of the text (straight alpha), or null for a text with no
    // extent. May leave the new texture bound on the active unit.
    const GlTexture* TextureFor(const GlFont& font, const std::wstring& text, std::uint32_t color);

    // The line of text as an image: antialiased glyphs in a thin dark halo,
    // transparent around it. The halo widens the image by HaloWidth on every
    // side; the glyphs sit where they would without it.
    static QImage Rasterize(const QFont& font, const std::wstring& text, std::uint32_t color);
    static int HaloWidth(const QFont& font);

private:
    struct Entry
    {
        QFont font;
        std::wstring text;
        std::uint32_t color = 0;
        std::shared_ptr<GlTexture> texture;
        std::uint64_t lastUse = 0;
    };

    static constexpr std::size_t capacity = 64;

    std::shared_ptr<GlContext> context;
    std::vector<Entry> entries;
    std::uint64_t clock = 0;
};
