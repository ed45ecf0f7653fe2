/*
 * Compares SmoothEnlarger pixel for pixel with what QImage::scaled makes in smooth mode. Noise
 * builds repeatable sources; each case scales and mirrors the whole picture once, then has the
 * enlarger fill single parts and compares them with the same cut-outs. The last checks cover sizes
 * that Handles turns down.
 */
#include "SmoothEnlarger.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// Noise with every channel used, in the formats pictures are enlarged in.
QImage Noise(int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    // A fixed start and unsigned arithmetic that wraps at 32 bits give the same noise in every
    // run.
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, state);
        }
    }
    return image.convertToFormat(format);
}

// Parts of the enlarged image, put together from the enlarger, are Qt's
// own enlargement: corners and edges (where the last source column has no
// neighbour), the middle, single pixels.
TEST(SmoothEnlargerTest, PartsAreQtsOwnSmoothEnlargement)
{
    struct Case
    {
        const char* name;
        QImage source;
        int width, height;
        bool mirrorX = false, mirrorY = false;
    };
    const Case cases[] = {
        {"opaque, fourfold", Noise(33, 20, QImage::Format_RGB32), 132, 80},
        {"opaque, odd steps", Noise(53, 17, QImage::Format_RGB32), 211, 99},
        {"alpha, fractional", Noise(40, 31, QImage::Format_ARGB32_Premultiplied), 97, 64},
        {"same width, taller", Noise(30, 10, QImage::Format_RGB32), 30, 57},
        {"upside down", Noise(33, 20, QImage::Format_RGB32), 132, 81, false, true},
        {"both ways mirrored", Noise(40, 31, QImage::Format_ARGB32_Premultiplied), 97, 64, true, true},
        {"backdrop at a full-screen close-up", Noise(2112, 640, QImage::Format_RGB32), 4712, 1428, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SmoothEnlarger::Handles(c.source, c.width, c.height));
        QImage expected = c.source.scaled(c.width, c.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Mirroring comes after scaling, so the enlarger's flags mean a flip of the finished
        // picture; flipping the source first could round differently.
        expected.mirror(c.mirrorX, c.mirrorY);
        ASSERT_EQ(expected.format(), c.source.format());
        const SmoothEnlarger enlarger(c.source, c.width, c.height, c.mirrorX, c.mirrorY);
        // For 132 x 80 these are the whole picture, 7 x 5 at (125, 75), 44 x 40 at (44, 20) and
        // the single pixel (131, 0).
        const QRect parts[] = {QRect(0, 0, c.width, c.height), QRect(c.width - 7, c.height - 5, 7, 5),
                               QRect(c.width / 3, c.height / 4, c.width / 3, c.height / 2),
                               QRect(c.width - 1, 0, 1, 1)};
        for (const QRect& part : parts)
        {
            // The target is larger than the part and the part goes to (2, 3), so a Fill that
            // ignored the offset would fail.
            QImage got(part.width() + 2, part.height() + 3, c.source.format());
            got.fill(0);
            enlarger.Fill(part, got, QPoint(2, 3));
            EXPECT_TRUE(got.copy(2, 3, part.width(), part.height()) == expected.copy(part))
                << part.x() << "," << part.y() << " " << part.width() << "x" << part.height();
        }
    }
    // Smaller either way is not for the enlarger.
    EXPECT_FALSE(SmoothEnlarger::Handles(Noise(20, 20, QImage::Format_RGB32), 19, 40));
    EXPECT_FALSE(SmoothEnlarger::Handles(Noise(20, 20, QImage::Format_RGB32), 40, 19));
}
} // namespace
