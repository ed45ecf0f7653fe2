// Draws the game's pictures and synthesises its sounds into one folder.
// Everything is seeded, so every run writes the same bytes.

#include "BackdropPainter.h"
#include "BananaPainter.h"
#include "IconPainter.h"
#include "JungleMusic.h"
#include "SoundEffects.h"
#include "StonePainter.h"
#include "SynthTools.h"
#include "WavWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{

bool SaveImage(const QDir& dir, const char* name, const QImage& image, int quality)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!image.save(path, nullptr, quality))
    {
        std::fprintf(stderr, "jaxo_assetgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%-14s %4d x %-4d\n", name, image.width(), image.height());
    return true;
}

double Decibels(double level)
{
    return 20.0 * std::log10(std::max(level, 1e-9));
}

bool SaveSound(const QDir& dir, const char* name, std::vector<double> samples, double peakDb)
{
    WavWriter::NormalisePeak(samples, peakDb);
    double peak = 0.0;
    double power = 0.0;
    for (double s : samples)
    {
        peak = std::max(peak, std::abs(s));
        power += s * s;
    }
    const double rms = std::sqrt(power / static_cast<double>(samples.size()));
    const std::string path = dir.filePath(QString::fromLatin1(name)).toStdString();
    if (!WavWriter::WriteMono16(path, samples, synth::kRate))
    {
        std::fprintf(stderr, "jaxo_assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%-14s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS\n", name,
                static_cast<double>(samples.size()) / synth::kRate, Decibels(peak), Decibels(rms));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Image plug-ins (JPEG) are found through the application object; no
    // display is needed.
    QCoreApplication app(argc, argv);
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: jaxo_assetgen <output-dir>\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path()))
    {
        std::fprintf(stderr, "jaxo_assetgen: cannot create %s\n", argv[1]);
        return 1;
    }

    bool ok = true;
    // The level's rectangle shows its texture mirrored left to right, so the
    // file holds the mirror image of what the player is meant to see.
    ok &= SaveImage(dir, "bg.jpg", BackdropPainter::Paint(2112, 640).mirrored(true, false), 85);
    ok &= SaveImage(dir, "rock.jpg", StonePainter::Paint(512), 85);
    ok &= SaveImage(dir, "1banana.png", BananaPainter::Bunch(1, 128), -1);
    ok &= SaveImage(dir, "2bananas.png", BananaPainter::Bunch(2, 128), -1);
    ok &= SaveImage(dir, "3bananas.png", BananaPainter::Bunch(3, 128), -1);
    ok &= SaveImage(dir, "jaxo.png", IconPainter::Paint(256), -1);

    // Effects near full scale; the music sits lower so they stand out over it.
    JungleMusic music;
    ok &= SaveSound(dir, "jungle.wav", music.Render(), -4.0);
    ok &= SaveSound(dir, "ow2.wav", SoundEffects::Ow(), -1.0);
    ok &= SaveSound(dir, "manic.wav", SoundEffects::Whoosh(), -1.0);
    ok &= SaveSound(dir, "boing_3.wav", SoundEffects::Boing(), -1.0);
    return ok ? 0 : 1;
}
