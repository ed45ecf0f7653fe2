/*
 * Runs SafeFile's read, write, clean-up and escaping functions against real files and compares the
 * outcome on disk with what is expected. The fixture gives each case a fresh folder open to
 * everyone and removes it afterwards. Calls that might hang, or that depend on file permissions,
 * go through RunBounded, which hands back a number, a duration and a memory figure for the case to
 * compare with its limits. The hostile inputs come from one table and the expected write outcomes
 * from another, so the two have to stay in step.
 */
#include "SafeFile.h"

#include "HostileFiles.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;

namespace
{

class SafeFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The files live one level below the run folder, so a case can take rights away from this
        // folder and delete it whole.
        folder = run.Path() / "files";
        fs::create_directories(folder);
        // Open to the unprivileged user the cases run as.
        fs::permissions(run.Path(), fs::perms::all);
        // The run folder above is opened as well, because reaching a file needs search permission
        // on the folders that lead to it.
        fs::permissions(folder, fs::perms::all);
    }
    // A case may leave the folder without write permission, and an ordinary user could then not
    // delete its entries, so full rights come back before the removal.
    void TearDown() override
    {
        ::chmod(folder.c_str(), 0777);
        fs::remove_all(folder);
    }

    std::string Path(const char* name) const { return (folder / name).string(); }
    // A file that cannot be opened gives an empty string, so a missing file shows up as a failed
    // comparison.
    static std::string Text(const std::string& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    TestFolder run{"jaxo-safe-file-test"};
    fs::path folder;
};

// Pairs a kind of hostile path with what a write to it should do; reads need no column, as Empty
// is the one kind expected to be readable.
struct HostileOutcome
{
    Hostile kind;
    // A write replaces it (it is a regular file) or is refused.
    bool writable;
};

// Each kind in kHostileCases needs a row here, because the test dereferences the entry it looks
// up. Unreadable counts as writable: putting a new file in its place takes rights on the folder,
// not on the old file.
const HostileOutcome kOutcomes[] = {
    {Hostile::Fifo, false},     {Hostile::Device, false},       {Hostile::Folder, false},
    {Hostile::LinkLoop, false}, {Hostile::LinkToDevice, false}, {Hostile::Huge, true},
    {Hostile::Empty, true},     {Hostile::Unreadable, true},
};

// Every case is read and written by an unprivileged child within a second:
// no hang, one line, and nothing but a regular file is ever replaced.
TEST_F(SafeFileTest, HostileFilesAreRefusedAtOnceAndNeverReplaced)
{
    // One path serves all the kinds in turn, so a round has to free the name before the next one
    // starts.
    const std::string path = Path("kept");
    for (const HostileCase& hostile : kHostileCases)
    {
        SCOPED_TRACE(hostile.name);
        // The size passed is 1 GiB, 1024 times the 1 MiB limit that Read gets below.
        if (!MakeHostile(path, hostile.kind, 1u << 30))
        {
            // Failing to create the path is accepted for an ordinary user, who may not make device
            // nodes for example; for root it ends the test.
            ASSERT_NE(::geteuid(), 0u);
            continue;
        }
        const Bounded read = RunBounded(
            [&]
            {
                // The child reports through its result: 0 is a refusal with a one-line reason, 1 a
                // refusal whose reason is empty or has a line break, 2 a successful read of no
                // bytes and 3 a successful read of some.
                std::vector<std::uint8_t> bytes;
                std::string error;
                const bool ok = SafeFile::Read(path, 1u << 20, bytes, error);
                return ok ? (bytes.empty() ? 2 : 3)
                          : (error.empty() || error.find('\n') != std::string::npos);
            },
            true);
        EXPECT_EQ(read.result, hostile.kind == Hostile::Empty ? 2 : 0);
        EXPECT_LT(read.seconds, 1.0);
        // Bounds the memory the read took, so a huge file cannot pass by being loaded first and
        // refused afterwards.
        EXPECT_LT(read.extraKilobytes, kSmallReadKilobytes);

        const bool writable = std::find_if(std::begin(kOutcomes), std::end(kOutcomes),
                                           [&](const HostileOutcome& o) { return o.kind == hostile.kind; })
                                  ->writable;
        const Bounded write = RunBounded(
            [&]
            {
                std::string error;
                return SafeFile::Write(path, Bytes("new"), error) ? 1 : 0;
            },
            true);
        EXPECT_EQ(write.result, writable ? 1 : 0);
        EXPECT_LT(write.seconds, 1.0);
        struct stat info
        {
        };
        // stat follows links, so this one check covers both the device itself and the link, which
        // must still lead to a character device.
        if (hostile.kind == Hostile::LinkToDevice || hostile.kind == Hostile::Device)
        {
            EXPECT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_TRUE(S_ISCHR(info.st_mode));
        }
        if (hostile.kind == Hostile::Fifo)
        {
            // lstat examines the name itself, which must still be the pipe and not a regular file
            // put in its place.
            EXPECT_EQ(::lstat(path.c_str(), &info), 0);
            EXPECT_TRUE(S_ISFIFO(info.st_mode));
        }
        if (writable)
        {
            EXPECT_EQ(Text(path), "new");
        }
        ::unlink((path + ".device").c_str());
        ::unlink((path + ".loop").c_str());
        // remove_all also handles the folder kind, and it removes a link without following it.
        fs::remove_all(path);
    }
    // No temporary file is left by any of them.
    for (const auto& entry : fs::directory_iterator(folder))
    {
        ADD_FAILURE() << entry.path();
    }
}

TEST_F(SafeFileTest, ALinkToAFileKeepsTheLinkAndAReadOnlyFolderSaysWhy)
{
    const std::string target = Path("target");
    const std::string link = Path("link");
    std::ofstream(target) << "old";
    fs::create_symlink(target, link);
    std::string error;
    // Writing through the link must change the target; replacing the name "link" itself would
    // leave "old" in the target and fail the next two checks.
    ASSERT_TRUE(SafeFile::Write(link, Bytes("new"), error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Text(target), "new");

    ::chmod(folder.c_str(), 0555);
    // Runs without privileges because root may write to a folder whatever its mode says, and the
    // refusal would not happen.
    const Bounded refused = RunBounded(
        [&]
        {
            std::string why;
            return !SafeFile::Write(Path("fresh"), Bytes("x"), why) &&
                   why.find("Permission denied") != std::string::npos;
        },
        true);
    EXPECT_EQ(refused.result, 1);
    ::chmod(folder.c_str(), 0777);
    EXPECT_FALSE(fs::exists(Path("fresh")));
}

TEST_F(SafeFileTest, WithoutReplacingTheSecondWriterIsTold)
{
    std::string error;
    bool exists = false;
    ASSERT_TRUE(SafeFile::Write(Path("match"), Bytes("first"), error, SafeFile::Replace::No, &exists));
    // The second write must fail, set exists and leave "first" in the file, so a caller can tell a
    // taken name from other failures.
    EXPECT_FALSE(SafeFile::Write(Path("match"), Bytes("second"), error, SafeFile::Replace::No, &exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(Text(Path("match")), "first");
    // One entry in the folder means that neither the successful nor the refused write left a
    // temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(SafeFileTest, LeftoversOlderThanAMinuteAreCleaned)
{
    // The first two names have the same form and differ in their twelve hex digits; the third
    // lacks that form, so its age must not matter.
    const std::string old = Path(".jaxo.conf.0123456789ab.tmp");
    const std::string fresh = Path(".jaxo.conf.ba9876543210.tmp");
    const std::string mine = Path(".notes.tmp");
    for (const std::string& name : {old, fresh, mine})
        std::ofstream(name) << "x";
    // 120 seconds back is twice the one-minute limit, which leaves room for a slow run.
    const utimbuf longAgo{std::time(nullptr) - 120, std::time(nullptr) - 120};
    ::utime(old.c_str(), &longAgo);
    ::utime(mine.c_str(), &longAgo);
    // Of the three files just one qualifies: fresh is too young, and mine is old enough but has
    // another kind of name.
    EXPECT_EQ(SafeFile::CleanLeftovers(folder.string()), 1);
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh));
    EXPECT_TRUE(fs::exists(mine));
}

TEST(SafeFile, EscapedTextStaysOneLine)
{
    // Control characters become visible escapes while other text passes through. The bytes C2 85
    // are U+0085, a line break outside ASCII, so they are escaped as well; C3 A9 is a printable
    // letter and stays.
    const std::pair<std::string, std::string> cases[] = {
        {"plain/name.jaxo-replay", "plain/name.jaxo-replay"},
        {"two\nlines", "two\\nlines"},
        {"tab\tand\rreturn", "tab\\tand\\rreturn"},
        {"bell\x07 escape\x1b[2J", "bell\\x07 escape\\x1b[2J"},
        {"next line \xc2\x85 here", "next line \\u0085 here"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(SafeFile::Escaped(text), escaped);
}

} // namespace
