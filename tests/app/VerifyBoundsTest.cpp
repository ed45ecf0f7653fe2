#include "HostileFiles.h"
#include "TestFolder.h"
#include "TimedRun.h"

#include "CGameInput.h"
#include "CGameWorld.h"
#include "ReplayFile.h"
#include "SilentSoundSystem.h"
#include "TickStreamWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// As root the program runs as nobody, for whom file permissions count (an
// unreadable file is one of the hostile cases).
const char* const kUnprivileged = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// The program to run, where the user who runs it can reach it. Root's build
// folder may sit in a home nobody else may enter, so root runs a copy in the
// test's own folder; empty with the reason when even that cannot be run.
std::string ReachableProgram(const fs::path& folder, std::string& reason)
{
    if (::geteuid() != 0)
        return JAXO_BINARY;
    const fs::path copy = folder / "jaxo";
    std::error_code error;
    fs::copy_file(JAXO_BINARY, copy, fs::copy_options::overwrite_existing, error);
    if (error)
    {
        reason = "cannot copy the program to " + folder.string() + ": " + error.message();
        return {};
    }
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    // Through time(1) as the test runs it: setpriv itself may still reach
    // what the unprivileged user cannot.
    const std::string probe =
        std::string(kUnprivileged) + "/usr/bin/time -f '' '" + copy.string() + "' --version >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0)
    {
        reason = "the unprivileged user cannot run " + copy.string() +
                 " (a folder on the way is closed to it); set TEST_TMPDIR to a folder it can reach";
        return {};
    }
    return copy.string();
}

// A file that reads as far as its play time: a million ticks of a second.
std::vector<std::uint8_t> MillionSecondTicks()
{
    MatchRecord record;
    record.startTime = 1'700'000'000;
    CGameWorld world(std::make_unique<SilentSoundSystem>());
    CGameInput input(world);
    record.start = MatchStart::Capture(world, input);
    TickStreamWriter writer;
    for (int i = 0; i < 1'000'000; ++i)
        writer.Append(1000, TickCommand());
    record.ticks = writer.Ticks();
    record.playMilliseconds = 1'000'000'000;
    record.stream = writer.Bytes();
    return ReplayFile::Encode(record);
}

// Each file `--verify` may be handed: one line and exit 1, within a second
// and 30 MB, whatever it is.
TEST(VerifyBounds, HostileReplaysGiveOneLineQuickly)
{
    if (!fs::exists("/usr/bin/time"))
        GTEST_SKIP() << "time(1) is not installed";
    const TestFolder run("jaxo-verify-bounds");
    const fs::path& folder = run.Path();
    fs::permissions(folder, fs::perms::all);
    std::string unreachable;
    const std::string program = ReachableProgram(folder, unreachable);
    if (program.empty())
        GTEST_SKIP() << unreachable;
    const std::string path = (folder / "match.jaxo-replay").string();
    const std::vector<std::uint8_t> million = MillionSecondTicks();
    const auto write = [&](const std::vector<std::uint8_t>& bytes)
    {
        fs::remove_all(path);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        fs::permissions(path, fs::perms::all);
        return true;
    };
    struct Case
    {
        const char* name;
        std::function<bool()> make;
        const char* reason;
    };
    std::vector<Case> cases;
    for (const HostileCase& hostile : kHostileCases)
        cases.push_back(
            {hostile.name, [&path, hostile] { return MakeHostile(path, hostile.kind, 100u << 20); }, ""});
    cases.push_back({"a million ticks of a second", [&] { return write(million); }, "too long (277 hours"});
    cases.push_back({"truncated",
                     [&] { return write(std::vector<std::uint8_t>(million.begin(), million.begin() + 60)); },
                     "truncated"});
    cases.push_back(
        {"garbage", [&] { return write(std::vector<std::uint8_t>(5000, 0xa5)); }, "not a Jaxo replay"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.make())
            continue;
        const TimedRun verify =
            RunTimed(::geteuid() == 0 ? kUnprivileged : "", "'" + program + "' --verify '" + path + "'");
        EXPECT_EQ(verify.exitCode, 1);
        ASSERT_EQ(verify.lines.size(), 1u);
        EXPECT_TRUE(verify.lines[0].starts_with("jaxo: ")) << verify.lines[0];
        EXPECT_NE(verify.lines[0].find(c.reason), std::string::npos) << verify.lines[0];
        EXPECT_LT(verify.seconds, 1.0);
        EXPECT_GT(verify.peakKilobytes, 0);
#ifndef __SANITIZE_ADDRESS__
        // The sanitizers' own bookkeeping alone is larger.
        EXPECT_LT(verify.peakKilobytes, 30 * 1024);
#endif
        std::printf("  %-28s %5.0f ms %6ld KB  %s", c.name, verify.seconds * 1000.0, verify.peakKilobytes,
                    verify.lines[0].c_str());
        for (const char* suffix : {"", ".device", ".loop"})
            fs::remove_all(path + suffix);
    }
}

} // namespace
