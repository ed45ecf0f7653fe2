#include "ReplayCode.h"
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

struct Outcome
{
    int exitCode = -1;
    long peakKilobytes = 0;
    std::vector<std::string> lines;
};

// The real program without a display, its peak memory told by time(1).
Outcome Program(const std::string& option, const std::string& code)
{
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/time -f 'peak %M' " +
        std::string(JAXO_BINARY) + " " + option + " '" + code + "' 2>&1";
    Outcome run;
    std::FILE* out = ::popen(command.c_str(), "r");
    char line[4096];
    while (out && std::fgets(line, sizeof line, out))
    {
        const std::string text(line);
        if (text.starts_with("peak "))
            run.peakKilobytes = std::atol(line + 5);
        else if (!text.starts_with("Command exited with"))
            run.lines.push_back(text);
    }
    const int status = out ? ::pclose(out) : -1;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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
            const Outcome run = Program(option, c.code);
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
