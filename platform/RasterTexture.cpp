#include "RasterTexture.h"

#include "ImageDecoder.h"
#include "SmoothEnlarger.h"

#include <algorithm>
#include <cstring>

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

RasterTexture::~RasterTexture() = default;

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

    QImage image = Form(blended);
    if (image.width() != width || image.height() != height)
    {
        image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (mirrorX || mirrorY)
    {
        image.mirror(mirrorX, mirrorY);
    }

    // Large copies of sizes no view shows any more (a window resized) go.
    const auto large = [](const Variant& v) { return qint64(v.width) * v.height >= largeVariant; };
    if (qint64(width) * height >= largeVariant && std::count_if(variants.begin(), variants.end(), large) >= maxLarge)
    {
        auto oldest = variants.end();
        for (auto it = variants.begin(); it != variants.end(); ++it)
        {
            if (large(*it) && (oldest == variants.end() || it->lastUse < oldest->lastUse))
            {
                oldest = it;
            }
        }
        variants.erase(oldest);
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

QImage RasterTexture::Form(bool blended) const
{
    if (blended)
    {
        return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (!source.hasAlphaChannel())
    {
        // Opaque pictures are RGB32 already.
        return source;
    }
    // Replacing keeps the stored colours and drops the alpha.
    QImage image = source.copy();
    for (int y = 0; y < image.height(); ++y)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::for_each(line, line + image.width(), [](QRgb& p) { p |= 0xFF000000u; });
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

const QImage& RasterTexture::ScaledPart(int width, int height, bool mirrorX, bool mirrorY, bool blended,
                                        const QRect& wanted, QPoint& at)
{
    width = std::max(1, width);
    height = std::max(1, height);
    blended = blended && hasAlpha;
    const QRect whole(0, 0, width, height);
    const QRect part = wanted & whole;
    // A little room each way: a view that follows a flight moves the window
    // every few frames by a thin strip rather than seldom by a slow one.
    const int dx = std::max(16, part.width() / 32);
    const int dy = std::max(16, part.height() / 32);
    const QRect room = part.adjusted(-dx, -dy, dx, dy) & whole;
    // Worth it only for a picture larger than what shows of it.
    if (part.isEmpty() || width < source.width() || height < source.height() ||
        qint64(room.width()) * room.height() >= qint64(width) * height)
    {
        at = QPoint(0, 0);
        return Scaled(width, height, mirrorX, mirrorY, blended);
    }
    if (window.width != width || window.height != height || window.mirrorX != mirrorX ||
        window.mirrorY != mirrorY || window.blended != blended || !window.enlarger)
    {
        window.form = Form(blended);
        window.enlarger = std::make_unique<SmoothEnlarger>(window.form, width, height, mirrorX, mirrorY);
        window.width = width;
        window.height = height;
        window.mirrorX = mirrorX;
        window.mirrorY = mirrorY;
        window.blended = blended;
        window.part = QRect();
    }
    if (!window.part.contains(part))
    {
        MoveWindow(room);
    }
    at = window.part.topLeft();
    return window.image;
}

void RasterTexture::MoveWindow(const QRect& part)
{
    const QRect kept = part & window.part;
    // The pixels stay in one store with rows of a fixed length, moved in
    // place whatever the part's size: fresh pages cost more than the move.
    const bool inPlace = part.width() <= window.storeWidth && part.height() <= window.storeRows;
    // A picture coming into sight grows its part move by move: the store
    // grows in steps, and its pixels are all written before they are read.
    const auto stepped = [](int wanted, int kept, int most)
    {
        constexpr int step = 128;
        return std::max(kept, std::min(most, (wanted + step - 1) / step * step));
    };
    const int width = inPlace ? window.storeWidth : stepped(part.width(), window.storeWidth, window.width);
    const int rows = inPlace ? window.storeRows : stepped(part.height(), window.storeRows, window.height);
    std::unique_ptr<std::uint32_t[]> fresh;
    if (!inPlace)
    {
        fresh = std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t(width) * std::size_t(rows));
    }
    std::uint32_t* const base = inPlace ? window.store.get() : fresh.get();
    const auto stride = std::size_t(width) * 4;
    QImage next(reinterpret_cast<uchar*>(base), part.width(), part.height(), qsizetype(stride),
                window.form.format());
    auto* bits = reinterpret_cast<uchar*>(base);
    const uchar* old = window.image.constBits();
    const auto oldStride = std::size_t(window.image.bytesPerLine());
    // Rows are taken from below when the window moves down, from above
    // when it moves up, so none is written before it is read.
    const bool downwards = part.top() >= window.part.top();
    for (int i = 0; i < part.height(); ++i)
    {
        const int y = downwards ? part.top() + i : part.bottom() - i;
        const QPoint at(0, y - part.top());
        if (kept.isEmpty() || y < kept.top() || y > kept.bottom())
        {
            window.enlarger->Fill(QRect(part.left(), y, part.width(), 1), next, at);
            continue;
        }
        std::memmove(bits + std::size_t(at.y()) * stride + std::size_t(kept.left() - part.left()) * 4,
                     old + std::size_t(y - window.part.top()) * oldStride +
                         std::size_t(kept.left() - window.part.left()) * 4,
                     std::size_t(kept.width()) * 4);
        window.enlarger->Fill(QRect(part.left(), y, kept.left() - part.left(), 1), next, at);
        window.enlarger->Fill(QRect(kept.right() + 1, y, part.right() - kept.right(), 1), next,
                              QPoint(kept.right() + 1 - part.left(), at.y()));
    }
    if (!inPlace)
    {
        window.store.swap(fresh);
        window.storeWidth = width;
        window.storeRows = rows;
    }
    window.image = next;
    window.part = part;
}
