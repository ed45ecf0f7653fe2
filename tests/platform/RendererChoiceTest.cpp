/*
 * Checks how a drawing device is picked: DecideRenderer gets a requested choice, a probe callback
 * and a cache file name, and counting the callback's runs tells a fresh answer from a kept one.
 * The hostile-file tests put awkward things at the name of the cache or of a picture with
 * MakeHostile and read them under RunBounded, which reports a result, a time and extra memory. The
 * last tests cover the exact option names and probe programs that fail.
 */
#include "RendererChoice.h"

#include "HostileFiles.h"
#include "ImageDecoder.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
struct Case
{
    Renderer requested;
    // What the probe would report; in rows where it must not run, this value has no say in the
    // choice.
    OpenGlProbe found;
    Renderer chosen;
    bool probes;
};

class RendererChoiceTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(RendererChoiceTest, AutoTakesOpenGlOnlyOnHardwareAndAskedForChoicesNeverProbe)
{
    const Case& c = GetParam();
    int probes = 0;
    const RendererDecision decision = DecideRenderer(
        c.requested,
        [&]
        {
            ++probes;
            return c.found;
        },
        std::string());
    EXPECT_EQ(decision.renderer, c.chosen);
    EXPECT_EQ(probes, c.probes ? 1 : 0);
    EXPECT_FALSE(decision.reason.empty());
}

const OpenGlProbe hardware{true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"};
// A software rasteriser offers a working context too, so the flag alone cannot decide: for Auto,
// these rows expect Raster although the flag is true.
const OpenGlProbe software{true, "llvmpipe (LLVM 15.0.6, 256 bits)"};
const OpenGlProbe none{false, ""};

INSTANTIATE_TEST_SUITE_P(Machines, RendererChoiceTest,
                         ::testing::Values(Case{Renderer::Auto, hardware, Renderer::OpenGl, true},
                                           Case{Renderer::Auto, software, Renderer::Raster, true},
                                           Case{Renderer::Auto, {true, "softpipe"}, Renderer::Raster, true},
                                           Case{Renderer::Auto, none, Renderer::Raster, true},
                                           Case{Renderer::OpenGl, none, Renderer::OpenGl, false},
                                           Case{Renderer::Raster, hardware, Renderer::Raster, false}));

TEST(RendererChoice, TheAnswerIsKeptSoTheProbeRunsOnce)
{
    QTemporaryDir dir;
    // The "cache" folder does not exist yet, so keeping the answer needs the folder made first.
    const std::string file = dir.filePath("cache/renderer").toStdString();
    int probes = 0;
    const auto probe = [&]
    {
        ++probes;
        return hardware;
    };
    EXPECT_EQ(DecideRenderer(Renderer::Auto, probe, file).renderer, Renderer::OpenGl);
    EXPECT_EQ(DecideRenderer(Renderer::Auto, probe, file).reason,
              DecideRenderer(Renderer::Auto, probe, file).reason);
    // Three decisions so far, one probe: the first stored its answer and the two compared above
    // read it back.
    EXPECT_EQ(probes, 1);

    // Another display is another answer.
    qputenv("DISPLAY", qgetenv("DISPLAY") + "-elsewhere");
    // The kept answer no longer fits the changed DISPLAY, so this call probes again and the count
    // goes from 1 to 2.
    DecideRenderer(Renderer::Auto, probe, file);
    EXPECT_EQ(probes, 2);
}

// An answer that turned out wrong is replaced: the next start takes the
// raster device without probing again.
TEST(RendererChoice, AStaleAnswerIsCorrected)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("renderer").toStdString();
    int probes = 0;
    const auto probe = [&]
    {
        ++probes;
        return hardware;
    };
    EXPECT_EQ(DecideRenderer(Renderer::Auto, probe, file).renderer, Renderer::OpenGl);
    // This must leave an answer behind, not just drop the old one: with nothing kept, the next
    // call would probe, count 2 and pick OpenGL again.
    ForgetOpenGl(file);
    EXPECT_EQ(DecideRenderer(Renderer::Auto, probe, file).renderer, Renderer::Raster);
    EXPECT_EQ(probes, 1);
}

// Whatever stands at the cache's name, the machine is probed again at once
// (a hung read would hang the start), and nothing the game cannot read is
// replaced (an empty file is read: it is). Each case runs unprivileged.
TEST(RendererChoice, HostileCachesAreSkipped)
{
    // QTemporaryDir makes a folder only its owner can enter; the wider mode lets the unprivileged
    // run reach the cache's name.
    QTemporaryDir dir;
    ::chmod(dir.path().toLocal8Bit().constData(), 0777);
    const std::string file = dir.filePath("renderer").toStdString();
    for (const HostileCase& hostile : kHostileCases)
    {
        SCOPED_TRACE(hostile.name);
        if (!MakeHostile(file, hostile.kind, 1u << 30))
        {
            continue;
        }
        // lstat looks at the name itself and not at what a link leads to, so a link replaced by a
        // file would show up.
        struct stat before
        {
        };
        ::lstat(file.c_str(), &before);
        const Bounded run = RunBounded(
            [&]
            {
                int probes = 0;
                DecideRenderer(
                    Renderer::Auto,
                    [&]
                    {
                        ++probes;
                        return hardware;
                    },
                    file);
                return probes;
            },
            true);
        EXPECT_EQ(run.result, 1);
        EXPECT_LT(run.seconds, 1.0);
        EXPECT_LT(run.extraKilobytes, kSmallReadKilobytes);
        struct stat info
        {
        };
        // stat follows links, unlike the lstat calls. For the kinds not listed here, the check
        // shows that no plain file was put in their place.
        const bool regular = ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        EXPECT_EQ(regular, hostile.kind == Hostile::Huge || hostile.kind == Hostile::Empty ||
                               hostile.kind == Hostile::Unreadable);
        struct stat after
        {
        };
        // Inode, size and mode together show whether the entry was left alone. Only the empty file
        // should differ, as the new answer is written to it.
        const bool same = ::lstat(file.c_str(), &after) == 0 && after.st_ino == before.st_ino &&
                          after.st_size == before.st_size && after.st_mode == before.st_mode;
        EXPECT_EQ(same, hostile.kind != Hostile::Empty);
        // Clears the name for the next case: removeRecursively handles a directory, unlink the
        // other kinds and the entries with a suffix.
        QDir(QString::fromStdString(file)).removeRecursively();
        for (const char* suffix : {"", ".device", ".loop"})
        {
            ::unlink((file + suffix).c_str());
        }
    }
}

// The pictures the game loads by name are outside input as well: whatever
// stands at the name, a reason at once, never a hang.
TEST(ImageFiles, HostileFilesAreRefusedAtOnce)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("bg.jpg").toStdString();
    for (const HostileCase& hostile : kHostileCases)
    {
        SCOPED_TRACE(hostile.name);
        if (!MakeHostile(file, hostile.kind, 1u << 30))
        {
            continue;
        }
        const Bounded run = RunBounded(
            [&]
            {
                std::string error;
                // 1 stands for a proper refusal: a null image and a message. Either one alone
                // gives 0.
                return DecodeImageFile(file, &error).isNull() && !error.empty() ? 1 : 0;
            });
        EXPECT_EQ(run.result, 1);
        EXPECT_LT(run.seconds, 1.0);
        QDir(QString::fromStdString(file)).removeRecursively();
        for (const char* suffix : {"", ".device", ".loop"})
        {
            ::unlink((file + suffix).c_str());
        }
    }
}

TEST(RendererChoice, NamesAreExact)
{
    EXPECT_EQ(ParseRenderer("auto"), Renderer::Auto);
    EXPECT_EQ(ParseRenderer("gl"), Renderer::OpenGl);
    EXPECT_EQ(ParseRenderer("raster"), Renderer::Raster);
    for (const char* bad : {"", "GL", "opengl", "raster "})
    {
        EXPECT_EQ(ParseRenderer(bad), std::nullopt) << bad;
    }
}

TEST(RendererChoice, AFailingProbeProgramFindsNoOpenGl)
{
    // A program that cannot be started and one that exits with a failure status must both read as
    // "no context".
    EXPECT_FALSE(ProbeInChildProcess("/nonexistent/jaxo", "--probe-opengl").context);
    EXPECT_FALSE(ProbeInChildProcess("/bin/false", "--probe-opengl").context);
}
} // namespace
