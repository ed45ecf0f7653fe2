/*
 * Turns a string into an RGBA picture by setting cached glyph images along a baseline. Line picks
 * the face for the font and colour, gets a glyph for each character and works out the pen
 * positions before it sizes the image. It then merges the halos into one coverage buffer, writes
 * that as translucent black and paints the fills on top. The coverage buffer and the faces are
 * shared between calls, so calls on one cache must not overlap.
 */
#include "GlyphCache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace
{
// Faces (font and colour) and glyphs per face kept at most: names from the
// network may bring any characters.
constexpr std::size_t maxFaces = 16;
constexpr std::size_t maxGlyphsPerFace = 512;
// The halo's darkness: translucent, so it vanishes on dark parts.
constexpr int haloAlpha = 150;
} // namespace

// About a twenty-fifth of the font's height, rounded to nearest and at least 1: a height of 40
// gives 52 / 25 = 2, and 20 gives 32 / 25 = 1.
int TextHaloWidth(const QFont& font)
{
    const QFontMetrics metrics(font);
    return std::max(1, (metrics.ascent() + metrics.descent() + 12) / 25);
}

// With so few faces a linear search will do. When the list is full, the face added first goes with
// all its glyphs, however recently it was used. The returned reference holds only until the next
// call, since erasing and adding both move faces.
GlyphCache::Face& GlyphCache::FaceOf(const QFont& font, std::uint32_t color)
{
    for (Face& face : faces)
    {
        if (face.color == color && face.font == font)
        {
            return face;
        }
    }
    if (faces.size() == maxFaces)
    {
        faces.erase(faces.begin());
    }
    faces.push_back(Face{font, color, {}});
    return faces.back();
}

// Rasterises a character on first use. One without an outline, such as a space, is cached as well,
// with null images and just its advance.
const GlyphCache::Glyph& GlyphCache::GlyphOf(Face& face, wchar_t character)
{
    const auto found = face.glyphs.find(character);
    if (found != face.glyphs.end())
    {
        return found->second;
    }
    if (face.glyphs.size() >= maxGlyphsPerFace)
    {
        face.glyphs.clear();
    }
    Glyph glyph;
    const QString string = QString::fromWCharArray(&character, 1);
    glyph.advance = QFontMetricsF(face.font).horizontalAdvance(string);
    QPainterPath outline;
    outline.addText(QPointF(0.0, 0.0), face.font, string);
    const QRectF ink = outline.boundingRect();
    if (!outline.isEmpty() && ink.isValid())
    {
        const int halo = TextHaloWidth(face.font);
        // Rounded outwards, then widened by the halo and one spare pixel for soft edges. Ink from
        // 0.6 to 7.2 with a halo of 1 gives left -2 and right 10, an image 12 wide.
        const int left = int(std::floor(ink.left())) - halo - 1;
        const int top = int(std::floor(ink.top())) - halo - 1;
        const int right = int(std::ceil(ink.right())) + halo + 1;
        const int bottom = int(std::ceil(ink.bottom())) + halo + 1;
        glyph.offset = QPoint(left, top);
        outline.translate(-left, -top);
        QImage halos(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
        halos.fill(Qt::transparent);
        // Taken while still transparent, so both images have the same size and one offset serves
        // them both.
        glyph.fill = halos;
        QPainter painter(&halos);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The pen is centred on the outline, so a width of twice the halo reaches one halo
        // outwards; the inner half lies under the fill.
        painter.strokePath(outline,
                           QPen(QColor(0, 0, 0, 255), 2.0 * halo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.end();
        glyph.halo = halos.convertToFormat(QImage::Format_Alpha8);
        painter.begin(&glyph.fill);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.fillPath(outline, QColor::fromRgba(face.color));
        painter.end();
    }
    return face.glyphs.emplace(character, std::move(glyph)).first->second;
}

QImage GlyphCache::Line(const QFont& font, const std::wstring& text, std::uint32_t color)
{
    if (text.empty())
    {
        return {};
    }
    Face& face = FaceOf(font, color);
    const QFontMetrics metrics(font);
    const int halo = TextHaloWidth(font);
    // Pen positions first, for the ink's extent on either side.
    std::vector<const Glyph*> glyphs;
    std::vector<int> pens;
    glyphs.reserve(text.size());
    pens.reserve(text.size());
    double pen = 0.0;
    int inkLeft = 0;
    int inkRight = 0;
    for (wchar_t character : text)
    {
        const Glyph& glyph = GlyphOf(face, character);
        // Only the drawing position is rounded. The pen keeps its fraction so that errors do not
        // add up: advances of 6.4 put glyphs at 0, 6, 13 and 19.
        const int at = int(std::lround(pen));
        glyphs.push_back(&glyph);
        pens.push_back(at);
        if (!glyph.fill.isNull())
        {
            inkLeft = std::min(inkLeft, at + glyph.offset.x());
            inkRight = std::max(inkRight, at + glyph.offset.x() + glyph.fill.width());
        }
        pen += glyph.advance;
    }
    const int advance = int(std::lround(pen));
    // The same margin goes on both sides, so the text stays centred by its advance. Ink from -2 to
    // 53 with an advance of 50 gives max(0, 2, 3) + 1 = 4 and a width of 58.
    const int margin = std::max({0, -inkLeft, inkRight - advance}) + 1;
    const int width = advance + 2 * margin;
    const int height = metrics.ascent() + metrics.descent() + 2 * halo;
    if (width <= 0 || height <= 0)
    {
        return {};
    }
    const int baseline = halo + metrics.ascent();

    // The halos join as one rim: the darkest of them at each pixel, under
    // every glyph's fill.
    coverage.assign(std::size_t(width) * std::size_t(height), 0);
    for (std::size_t i = 0; i < glyphs.size(); ++i)
    {
        const Glyph& glyph = *glyphs[i];
        if (glyph.halo.isNull())
        {
            continue;
        }
        const int x0 = margin + pens[i] + glyph.offset.x();
        const int y0 = baseline + glyph.offset.y();
        // The height comes from the font's metrics and not from the ink, so a glyph image may
        // reach past the top or bottom and is cut there: with y0 = -2 the copy starts at row 2.
        for (int y = std::max(0, -y0); y < glyph.halo.height() && y0 + y < height; ++y)
        {
            const uchar* from = glyph.halo.constScanLine(y);
            std::uint8_t* to = coverage.data() + std::size_t(y0 + y) * std::size_t(width);
            for (int x = std::max(0, -x0); x < glyph.halo.width() && x0 + x < width; ++x)
            {
                to[x0 + x] = std::max(to[x0 + x], std::uint8_t(from[x]));
            }
        }
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
    {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const std::uint8_t* cover = coverage.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
        {
            // Black is the same premultiplied or not, so qRgba can write it directly. Full
            // coverage gives (255 * 150 + 127) / 255 = 150, and 128 gives 75.
            row[x] = qRgba(0, 0, 0, (cover[x] * haloAlpha + 127) / 255);
        }
    }
    QPainter painter(&image);
    for (std::size_t i = 0; i < glyphs.size(); ++i)
    {
        if (!glyphs[i]->fill.isNull())
        {
            painter.drawImage(QPoint(margin + pens[i] + glyphs[i]->offset.x(), baseline + glyphs[i]->offset.y()),
                              glyphs[i]->fill);
        }
    }
    painter.end();
    // Painting works on premultiplied pixels; this conversion divides the alpha back out.
    return image.convertToFormat(QImage::Format_RGBA8888);
}
