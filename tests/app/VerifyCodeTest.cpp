#include "ReplayCode.h"
#include "TimedRun.h"
#include "VerifyCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

using Bytes = std::vector<std::uint8_t>;

Bytes Sample()
{
    std::ifstream in(JAXO_SOURCE_DIR "/tests/game/data/format-1-match.jaxo-replay", std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string Lines(std::FILE* file)
{
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text.push_back(static_cast<char>(c));
    return text;
}

TEST(VerifyCode, AGoodCodeVerifiesOnOneLine)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(VerifyCommand(ReplayCode::Encode(Sample()), out, err), 0);
    EXPECT_EQ(Lines(err), "");
    EXPECT_TRUE(Lines(out).starts_with("jaxo: the replay code: verified")) << Lines(out);
    std::fclose(out);
    std::fclose(err);
}

// Codes handed to --verify and --replay: one line and exit 1, before any
// window, within the memory a replay file may take.
TEST(VerifyCode, HostileCodesGiveOneLine)
{
    if (!std::ifstream("/usr/bin/time"))
        GTEST_SKIP() << "time(1) is not installed";
    const std::string good = ReplayCode::Encode(Sample());
    struct Case
    {
        const char* name;
        std::string code;
        const char* reason;
    };
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() - 8), "the replay code: damaged"},
        {"a newer version", "jaxo7_" + good.substr(6), "the replay code: made by a newer Jaxo"},
        {"a stranger's character", good.substr(0, 30) + "$" + good.substr(30), "the replay code: damaged"},
        // As large as a code may unpack to: all of it is unpacked, then found no replay.
        {"sixty-four megabytes of zeros", ReplayCode::Encode(Bytes(64u << 20, 0)),
         "the replay code: not a Jaxo replay file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const char* option : {"--verify", "--replay"})
        {
            // Without a display: the code is refused before any window.
            const TimedRun run = RunTimed("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM ",
                                          std::string(JAXO_BINARY) + " " + option + " '" + c.code + "'");
            EXPECT_EQ(run.exitCode, 1);
            ASSERT_EQ(run.lines.size(), 1u);
            EXPECT_TRUE(run.lines[0].starts_with("jaxo: " + std::string(c.reason))) << run.lines[0];
#ifndef __SANITIZE_ADDRESS__
            // The code's own buffers and a replay file's size at most (the sanitizer's own heap is larger).
            EXPECT_LT(run.peakKilobytes, 64 * 1024 + 40 * 1024);
#endif
            std::printf("  %-8s %-30s %6ld KB  %s", option, c.name, run.peakKilobytes, run.lines[0].c_str());
        }
    }
}

} // namespace
