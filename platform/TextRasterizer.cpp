#include "TextRasterizer.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

int TextHaloWidth(const QFont& font)
{
    const QFontMetrics metrics(font);
    return std::max(1, (metrics.ascent() + metrics.descent() + 12) / 25);
}

QImage RasterizeText(const QFont& font, const std::wstring& text, std::uint32_t color)
{
    const QString string = QString::fromStdWString(text);
    const QFontMetrics metrics(font);
    const QRect ink = metrics.boundingRect(string);
    const int halo = TextHaloWidth(font);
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
