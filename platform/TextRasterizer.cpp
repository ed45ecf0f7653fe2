#include "TextRasterizer.h"

#include "GlFont.h"
#include "GlTexture.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

TextRasterizer::TextRasterizer(std::shared_ptr<GlContext> context) : context(std::move(context))
{
    entries.reserve(capacity);
}

int TextRasterizer::HaloWidth(const QFont& font)
{
    const QFontMetrics metrics(font);
    return std::max(1, (metrics.ascent() + metrics.descent() + 12) / 25);
}

QImage TextRasterizer::Rasterize(const QFont& font, const std::wstring& text, std::uint32_t color)
{
    const QString string = QString::fromStdWString(text);
    const QFontMetrics metrics(font);
    const QRect ink = metrics.boundingRect(string);
    const int halo = HaloWidth(font);
    // Room for glyphs that overhang their advance on either side.
    const int margin =
        std::max({0, -ink.left(), ink.right() + 1 - metrics.horizontalAdvance(string)}) + 1 + halo;
    const int width = metrics.horizontalAdvance(string) + 2 * margin;
    const int height = metrics.ascent() + metrics.descent() + 2 * halo;
    if (string.isEmpty() || width <= 0 || height <= 0)
    {
        return {};
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath glyphs;
    glyphs.addText(QPointF(margin, halo + metrics.ascent()), font, string);
    // The backdrop is light in places and dark in others: a translucent dark
    // rim keeps bright letters legible on the light parts and vanishes on the
    // dark ones. Under the fill, so the letters keep their shape and colour.
    painter.strokePath(glyphs,
                       QPen(QColor(0, 0, 0, 150), 2.0 * halo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(glyphs, QColor::fromRgba(color));
    painter.end();
    return image.convertToFormat(QImage::Format_RGBA8888);
}

const GlTexture* TextRasterizer::TextureFor(const GlFont& font, const std::wstring& text, std::uint32_t color)
{
    ++clock;
    for (Entry& entry : entries)
    {
        if (entry.color == color && entry.text == text && entry.font == font.Font())
        {
            entry.lastUse = clock;
            return entry.texture.get();
        }
    }

    const QImage image = Rasterize(font.Font(), text, color);
    auto texture = GlTexture::Create(context, image, GlTexture::Filter::Nearest);
    if (!texture)
    {
        return nullptr;
    }
    if (entries.size() == capacity)
    {
        entries.erase(std::min_element(entries.begin(), entries.end(),
                                       [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; }));
    }
    entries.push_back(Entry{font.Font(), text, color, std::move(texture), clock});
    return entries.back().texture.get();
}
