#include "RasterTexture.h"

#include "ImageDecoder.h"

#include <algorithm>

RasterTexture::RasterTexture(const QImage& image)
    : source(StraightImage(image)), hasAlpha(source.hasAlphaChannel())
{
    if (hasAlpha)
    {
        // Decoders hand out alpha channels that are opaque everywhere too.
        hasAlpha = false;
        for (int y = 0; y < source.height() && !hasAlpha; ++y)
        {
            const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            hasAlpha = std::any_of(line, line + source.width(), [](QRgb p) { return qAlpha(p) != 255; });
        }
    }
    variants.reserve(capacity);
}

std::uint32_t RasterTexture::Sample(float u, float v) const
{
    if (source.isNull())
    {
        return 0xFF000000u;
    }
    const int x = std::clamp(int(u * float(source.width())), 0, source.width() - 1);
    const int y = std::clamp(int(v * float(source.height())), 0, source.height() - 1);
    return source.pixel(x, y);
}

const QImage& RasterTexture::Scaled(int width, int height, bool mirrorX, bool mirrorY, bool blended)
{
    width = std::max(1, width);
    height = std::max(1, height);
    // Without alpha both forms are the same picture.
    blended = blended && hasAlpha;
    ++clock;
    for (Variant& variant : variants)
    {
        if (variant.width == width && variant.height == height && variant.mirrorX == mirrorX &&
            variant.mirrorY == mirrorY && variant.blended == blended)
        {
            variant.lastUse = clock;
            return variant.image;
        }
    }

    QImage image;
    if (blended)
    {
        image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    else if (!source.hasAlphaChannel())
    {
        // Opaque pictures are RGB32 already.
        image = source;
    }
    else
    {
        // Replacing keeps the stored colours and drops the alpha.
        image = source.copy();
        for (int y = 0; y < image.height(); ++y)
        {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::for_each(line, line + image.width(), [](QRgb& p) { p |= 0xFF000000u; });
        }
        image.reinterpretAsFormat(QImage::Format_RGB32);
    }
    if (image.width() != width || image.height() != height)
    {
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (mirrorX || mirrorY)
    {
        image.mirror(mirrorX, mirrorY);
    }

    if (variants.size() == capacity)
    {
        variants.erase(std::min_element(variants.begin(), variants.end(),
                                        [](const Variant& a, const Variant& b)
                                        { return a.lastUse < b.lastUse; }));
    }
    variants.push_back(Variant{width, height, mirrorX, mirrorY, blended, std::move(image), clock});
    return variants.back().image;
}
