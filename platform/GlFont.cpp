/*
 * Chooses an installed font family by trying fallbacks in turn, then reduces the pixel size until
 * a line of text fits the requested height.
 */
#include "GlFont.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

namespace
{
bool Installed(const QFont& font, const QString& family)
{
    // QFontInfo describes the font Qt really matched, so a substituted face shows up as a
    // different family name.
    return QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0;
}

QFont Resolve(int weight, const QString& face)
{
    QFont font(face);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setStyleStrategy(QFont::PreferAntialias);
    if (!face.isEmpty() && Installed(font, face))
    {
        return font;
    }
    const QString slab = QStringLiteral("Roboto Slab");
    font.setFamily(slab);
    if (Installed(font, slab))
    {
        return font;
    }
    font.setFamilies({});
    font.setFamily(QString());
    // The hint must be set before defaultFamily, which answers for the current hint. Repeating the
    // antialias strategy keeps it from being reset by the default argument.
    font.setStyleHint(QFont::Serif, QFont::PreferAntialias);
    font.setFamily(font.defaultFamily());
    return font;
}
} // namespace

GlFont::GlFont(int pixelHeight, int weight, const std::wstring& face)
    : pixelHeight(pixelHeight), font(Resolve(weight, QString::fromStdWString(face)))
{
    // Shrink the em until ascent plus descent fits the requested height.
    int size = std::max(1, pixelHeight);
    font.setPixelSize(size);
    const QFontMetrics metrics(font);
    const int line = metrics.ascent() + metrics.descent();
    if (line > pixelHeight && line > 0)
    {
        // A proportional first guess: height 20 with a line of 27 gives 20 * 20 / 27 = 14. Metrics
        // do not scale exactly, so the loop steps down further if needed, stopping at 1.
        size = std::max(1, size * pixelHeight / line);
        font.setPixelSize(size);
        while (size > 1)
        {
            const QFontMetrics smaller(font);
            if (smaller.ascent() + smaller.descent() <= pixelHeight)
            {
                break;
            }
            font.setPixelSize(--size);
        }
    }
}

QString GlFont::Family() const
{
    return QFontInfo(font).family();
}
