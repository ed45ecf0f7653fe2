#include "ChangedTiles.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace
{
constexpr int tile = ChangedTiles::tile;

QImage Plain(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(0xFF336699u);
    return image;
}

qint64 Area(const std::vector<QRect>& parts)
{
    qint64 area = 0;
    for (const QRect& part : parts)
    {
        area += qint64(part.width()) * part.height();
    }
    return area;
}

// Every pixel that differs lies in a part, and every part lies in the image.
void ExpectCovered(const QImage& now, const QImage& before, const std::vector<QRect>& parts)
{
    for (const QRect& part : parts)
    {
        EXPECT_TRUE(now.rect().contains(part)) << part.x() << "," << part.y() << " " << part.width() << "x"
                                               << part.height();
    }
    for (int y = 0; y < now.height(); ++y)
    {
        for (int x = 0; x < now.width(); ++x)
        {
            if (now.pixel(x, y) == before.pixel(x, y))
            {
                continue;
            }
            bool inside = false;
            for (const QRect& part : parts)
            {
                inside = inside || part.contains(x, y);
            }
            ASSERT_TRUE(inside) << x << "," << y;
        }
    }
}
} // namespace

struct ChangedPixelsCase
{
    const char* name;
    QSize size;
    std::vector<QPoint> changed;
    // The parts found, in tiles' pixels, clipped to the image.
    std::vector<QRect> expected;
};

TEST(ChangedTilesTest, PartsAreTheTilesOfTheChangedPixels)
{
    const std::vector<ChangedPixelsCase> cases = {
        {"nothing changed", {50, 40}, {}, {}},
        {"one pixel", {50, 40}, {{20, 5}}, {{16, 0, 16, 16}}},
        {"the last pixel of a ragged edge", {50, 40}, {{49, 39}}, {{48, 32, 2, 8}}},
        {"two tiles side by side make one part", {50, 40}, {{15, 3}, {16, 3}}, {{0, 0, 32, 16}}},
        {"a column of tiles makes one part", {50, 40}, {{3, 3}, {3, 20}, {3, 39}}, {{0, 0, 16, 40}}},
        {"apart stays apart", {64, 64}, {{1, 1}, {60, 60}}, {{0, 0, 16, 16}, {48, 48, 16, 16}}},
        {"one pixel image", {1, 1}, {{0, 0}}, {{0, 0, 1, 1}}},
    };
    for (const ChangedPixelsCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const QImage before = Plain(test.size.width(), test.size.height());
        QImage now = before.copy();
        for (const QPoint& at : test.changed)
        {
            now.setPixel(at, 0xFFFF0000u);
        }
        ChangedTiles tiles;
        EXPECT_EQ(tiles.Between(now, before, {now.rect()}), test.expected);
    }
}

// Only the candidates are compared: a change outside them is known not to be
// there, and a candidate reaching out of the image is clipped.
TEST(ChangedTilesTest, OnlyTheCandidatesAreCompared)
{
    const QImage before = Plain(100, 60);
    QImage now = before.copy();
    now.setPixel(5, 5, 0xFF000000u);
    now.setPixel(90, 50, 0xFF000000u);
    ChangedTiles tiles;
    EXPECT_EQ(tiles.Between(now, before, {QRect(80, 40, 50, 50)}), std::vector<QRect>{QRect(80, 48, 16, 12)});
    EXPECT_TRUE(tiles.Between(now, before, {QRect(20, 20, 10, 10), QRect(-10, -10, 5, 5)}).empty());
    EXPECT_TRUE(tiles.Between(now, before, {}).empty());
}

// Images that cannot be compared are shown whole.
TEST(ChangedTilesTest, ImagesOfAnotherSizeOrFormatAreWhollyChanged)
{
    const QImage before = Plain(40, 30);
    ChangedTiles tiles;
    EXPECT_EQ(tiles.Between(Plain(41, 30), before, {QRect(0, 0, 5, 5)}), std::vector<QRect>{QRect(0, 0, 41, 30)});
    const QImage other = before.convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(tiles.Between(other, before, {QRect(0, 0, 5, 5)}), std::vector<QRect>{other.rect()});
}

// Scattered changes (every other tile changed) are joined into few parts,
// which still cover every changed pixel.
TEST(ChangedTilesTest, ScatteredChangesAreJoinedIntoFewParts)
{
    for (const QSize size : {QSize(200, 120), QSize(1920, 1080)})
    {
        SCOPED_TRACE(size.width());
        const QImage before = Plain(size.width(), size.height());
        QImage now = before.copy();
        for (int y = 0; y < size.height(); y += tile)
        {
            for (int x = (y / tile % 2) * tile; x < size.width(); x += 2 * tile)
            {
                now.setPixel(x + 3, y + 7, 0xFFFFFFFFu);
            }
        }
        ChangedTiles tiles;
        const std::vector<QRect> parts = tiles.Between(now, before, {now.rect()});
        EXPECT_LE(parts.size(), ChangedTiles::maxParts);
        ExpectCovered(now, before, parts);
    }
}

// A frame scrolled by a pixel differs everywhere: one part, not a part per tile.
TEST(ChangedTilesTest, AScrolledFrameIsOnePart)
{
    QImage before(120, 70, QImage::Format_RGB32);
    for (int y = 0; y < before.height(); ++y)
    {
        for (int x = 0; x < before.width(); ++x)
        {
            before.setPixel(x, y, qRgb(x * 2, y * 3, (x + y) % 256));
        }
    }
    const QImage now = before.copy(1, 0, 120, 70);
    ChangedTiles tiles;
    const std::vector<QRect> parts = tiles.Between(now, before, {now.rect()});
    EXPECT_EQ(parts, std::vector<QRect>{now.rect()});
    EXPECT_EQ(Area(parts), 120 * 70);
}
