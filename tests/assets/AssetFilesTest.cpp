/*
 * Checks the asset files in the source tree: that images and sounds decode with the expected
 * sizes, shapes and levels, that the folder stays within its size budget, and that the files match
 * what the asset generator makes now. LoadImage and LoadWav read a file by its bare name, and
 * their results can be empty, so tests assert on them before looking inside. Sound levels are
 * compared in decibels through Dbfs. The last test runs the generator into a temporary folder and
 * compares file by file.
 */
#include "WavFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// Ends in a slash because file names are appended to it directly.
const QString kAssets = QStringLiteral(JAXO_SOURCE_DIR "/assets/");

// Every file the game loads by name, and the program icon.
const std::vector<QString> kAllFiles{
    "bg.jpg",   "rock.jpg",   "1banana.png", "2bananas.png", "3bananas.png",
    "jaxo.png", "jungle.wav", "ow2.wav",     "manic.wav",    "boing_3.wav",
};

// Gives a null image when the file is missing or cannot be decoded.
QImage LoadImage(const QString& name)
{
    return QImage(kAssets + name);
}

std::optional<WavFile> LoadWav(const char* name)
{
    return WavFile::Read((kAssets + QString::fromLatin1(name)).toStdString());
}

// The largest difference of one channel between two images of one size;
// 256 when they cannot be compared.
int LargestChannelDifference(const QImage& a, const QImage& b)
{
    // One more than the largest possible difference of 255, so a missing or misshapen image fails
    // whatever limit the caller sets.
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return 256;
    // Both must be in a 32-bit format before their rows can be read as QRgb below.
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int y = 0; y < left.height(); ++y)
    {
        const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
        const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
        for (int x = 0; x < left.width(); ++x)
        {
            // Alpha counts like a colour: (10, 20, 30, 255) against (12, 20, 29, 255) gives 2, the
            // largest single difference and not the sum.
            largest =
                std::max({largest, std::abs(qRed(l[x]) - qRed(r[x])), std::abs(qGreen(l[x]) - qGreen(r[x])),
                          std::abs(qBlue(l[x]) - qBlue(r[x])), std::abs(qAlpha(l[x]) - qAlpha(r[x]))});
        }
    }
    return largest;
}

// Turns a 16-bit sample level into decibels below full scale: 32768 gives 0 and 3276.8 gives -20.
// Levels under 1 are raised to 1, so silence gives about -90.3 instead of the logarithm of zero.
double Dbfs(double level)
{
    return 20.0 * std::log10(std::max(level, 1.0) / 32768.0);
}

struct ImageCase
{
    const char* name;
    int width;
    int height;
};

TEST(AssetImages, DecodeAtTheirGeneratedSizes)
{
    const ImageCase cases[] = {
        {"bg.jpg", 2112, 640},      {"rock.jpg", 512, 512},     {"1banana.png", 128, 128},
        {"2bananas.png", 128, 128}, {"3bananas.png", 128, 128}, {"jaxo.png", 256, 256},
    };
    for (const ImageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QImage image = LoadImage(QString::fromLatin1(c.name));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
    }
}

TEST(AssetImages, BackdropHasTheWorldViewsProportions)
{
    const QImage image = LoadImage("bg.jpg");
    ASSERT_FALSE(image.isNull());
    // 2112 / 640 and 264 / 80 are both 3.3. At a height of 640 the tolerance of 0.01 allows the
    // width to be off by about 6 pixels.
    EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), 264.0 / 80.0, 0.01);
}

// The circle maps the square's inscribed disc; whatever lies outside it is
// never seen, so a picture drawn there would show cut off.
TEST(AssetImages, RoundPicturesAreOpaqueInsideAndClearOutsideTheirDisc)
{
    for (const char* name : {"1banana.png", "2bananas.png", "3bananas.png", "jaxo.png"})
    {
        SCOPED_TRACE(name);
        const QImage file = LoadImage(QString::fromLatin1(name));
        ASSERT_FALSE(file.isNull());
        // Asked of the file as loaded, because the conversion below gives any image an alpha
        // channel.
        ASSERT_TRUE(file.hasAlphaChannel());
        const QImage image = file.convertToFormat(QImage::Format_ARGB32);
        // The width also serves as the height from here on, which relies on the pictures being
        // square, as the size test requires.
        const int size = image.width();
        const int last = size - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);

        const double radius = size / 2.0;
        int outsideVisible = 0;
        int insideOpaque = 0;
        int inside = 0;
        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                // Measured from the pixel's middle, hence the 0.5. With size 128 the radius is 64:
                // pixel (0, 64) lies about 63.5 from the centre and is inside, while (0, 0) lies
                // about 89.8 away and is outside.
                const double r = std::hypot(x + 0.5 - radius, y + 0.5 - radius);
                const int alpha = qAlpha(image.pixel(x, y));
                // Outside the disc even a faint pixel counts as visible, while inside it only full
                // opacity counts as opaque.
                if (r > radius && alpha > 0)
                    ++outsideVisible;
                if (r <= radius)
                {
                    ++inside;
                    insideOpaque += alpha == 255 ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(outsideVisible, 0);
        // The fruit fills a fair part of the disc rather than a speck of it.
        EXPECT_GT(insideOpaque, inside / 6);
    }
}

TEST(AssetSounds, ArePcmMonoAtTheMixingRateAudibleAndUnclipped)
{
    for (const char* name : {"jungle.wav", "ow2.wav", "manic.wav", "boing_3.wav"})
    {
        SCOPED_TRACE(name);
        const auto wav = LoadWav(name);
        ASSERT_TRUE(wav.has_value());
        // Format 1 is plain PCM in a WAV header.
        EXPECT_EQ(wav->format, 1);
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->bits, 16);
        EXPECT_EQ(wav->rate, 22050);
        ASSERT_FALSE(wav->samples.empty());
        // An average level of -30 dB is about 1036 on the 16-bit scale, and a peak of -0.5 dB is
        // about 30935.
        EXPECT_GT(Dbfs(wav->Rms()), -30.0);
        // Headroom below full scale: nothing was clipped in the making.
        EXPECT_LT(Dbfs(wav->Peak()), -0.5);
    }
}

TEST(AssetSounds, EffectsStartAndEndInSilence)
{
    for (const char* name : {"ow2.wav", "manic.wav", "boing_3.wav"})
    {
        SCOPED_TRACE(name);
        const auto wav = LoadWav(name);
        ASSERT_TRUE(wav.has_value());
        ASSERT_FALSE(wav->samples.empty());
        // 330 is about one percent of full scale; a much larger first or last sample would be a
        // jump from or to silence, heard as a click.
        EXPECT_LT(std::abs(wav->samples.front()), 330);
        EXPECT_LT(std::abs(wav->samples.back()), 330);
        EXPECT_LT(wav->Seconds(), 1.5);
    }
}

// When the music repeats, its last sample is followed by its first. That jump is compared with the
// usual step between neighbouring samples, so the limit adapts to how lively the music is.
TEST(AssetSounds, MusicLoopsWithoutAClick)
{
    const auto wav = LoadWav("jungle.wav");
    ASSERT_TRUE(wav.has_value());
    EXPECT_GE(wav->Seconds(), 20.0);
    const auto& s = wav->samples;
    // Makes sure there are steps to average, as the division below is by the number of samples
    // less one.
    ASSERT_GT(s.size(), 2u);
    double stepPower = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i)
    {
        const double step = static_cast<double>(s[i]) - s[i - 1];
        stepPower += step * step;
    }
    // The root mean square of the steps: samples 0, 100, 200, 100 have steps of 100, 100 and -100,
    // so it is 100. The seam from 100 back to 0 is also 100, under the limit of 300.
    const double typicalStep = std::sqrt(stepPower / static_cast<double>(s.size() - 1));
    const double seam = std::abs(static_cast<double>(s.front()) - s.back());
    EXPECT_LT(seam, 3.0 * typicalStep) << "typical step " << typicalStep;
}

TEST(AssetSounds, MusicSitsUnderTheEffectsAtAConsistentLevel)
{
    const auto music = LoadWav("jungle.wav");
    ASSERT_TRUE(music.has_value());
    const double musicRms = Dbfs(music->Rms());
    for (const char* name : {"ow2.wav", "manic.wav", "boing_3.wav"})
    {
        SCOPED_TRACE(name);
        const auto effect = LoadWav(name);
        ASSERT_TRUE(effect.has_value());
        const double effectRms = Dbfs(effect->Rms());
        EXPECT_LT(musicRms, effectRms);
        // 12 dB is about a factor of four in amplitude. Music at -24 against an effect at -16
        // passes with a gap of 8.
        EXPECT_LT(effectRms - musicRms, 12.0);
    }
}

TEST(AssetFiles, FitTheSizeBudget)
{
    qint64 total = 0;
    const QDir dir(kAssets);
    // Counts whatever files lie directly in the folder, so one that is missing from kAllFiles
    // still uses up the budget.
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files))
        total += info.size();
    EXPECT_LE(total, 2'000'000);
}

// The committed files must be what the generator makes now; a change to the
// generator without regenerating would leave the game with stale assets.
TEST(AssetFiles, AreWhatTheGeneratorMakes)
{
    // The generator writes here and leaves the committed files alone; the folder is removed when
    // this object goes out of scope.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess generator;
    generator.start(QStringLiteral(JAXO_ASSETGEN), {out.path()});
    // False when the generator could not be started as well as when it runs longer than two
    // minutes.
    ASSERT_TRUE(generator.waitForFinished(120'000));
    // Checked before the exit code, which means nothing after a crash.
    ASSERT_EQ(generator.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().toStdString();
    for (const QString& name : kAllFiles)
    {
        SCOPED_TRACE(name.toStdString());
        if (name.endsWith(QStringLiteral(".png")))
        {
            // Qt's antialiased painting picks its SIMD path by processor, so
            // the pixels may differ by a rounding step from machine to machine.
            EXPECT_LE(LargestChannelDifference(QImage(kAssets + name), QImage(out.filePath(name))), 2)
                << "assets/ is out of date: regenerate it with jaxo_assetgen assets";
            continue;
        }
        // JPEG and WAV files must match byte for byte, unlike the PNG files above, which are
        // compared as decoded pixels.
        QFile committed(kAssets + name);
        QFile fresh(out.filePath(name));
        ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
        ASSERT_TRUE(fresh.open(QIODevice::ReadOnly));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the contents of both files.
        EXPECT_TRUE(committed.readAll() == fresh.readAll())
            << "assets/ is out of date: regenerate it with jaxo_assetgen assets";
    }
}

} // namespace
