/*
 * Checks ParseCommandLine from argument list to result. A table drives one parameterised test over
 * the run flag, exit code and text, covering plain runs, help, version and misuse. The separate
 * tests below then look at the option values that the table leaves out.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace
{
struct Case
{
    // Without the program name, which the test puts in front.
    QStringList arguments;
    bool run;
    int exitCode;
    const char* printed; // expected in the output (exit 0) or the error text
};

class CommandLineTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(CommandLineTest, RunsOrExitsWithTheRightCodeAndText)
{
    const Case& c = GetParam();
    const CommandLineResult result = ParseCommandLine(QStringList{QStringLiteral("jaxo")} + c.arguments);
    EXPECT_EQ(result.run, c.run);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // The exit code picks the text to search: 0 reads output, anything else reads error.
    const QString& printed = c.exitCode == 0 ? result.output : result.error;
    EXPECT_TRUE(printed.contains(QLatin1String(c.printed))) << printed.toStdString();
    // A failure leaves the output empty and gives exactly one newline in the error, behind the
    // program's prefix.
    if (c.exitCode != 0)
    {
        EXPECT_TRUE(result.output.isEmpty());
        EXPECT_TRUE(result.error.startsWith(QLatin1String("jaxo: "))) << result.error.toStdString();
        EXPECT_EQ(result.error.count(QLatin1Char('\n')), 1) << result.error.toStdString();
    }
}

// Repeats are counted across spellings: --renderer=gl followed by --renderer raster is two, and -h
// with --help is reported under the long name. For --measure, text, zero, a negative, nan and 1e9
// must all meet the same refusal.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(Case{{}, true, 0, ""}, Case{{"--help"}, false, 0, "--measure <SECONDS>"},
                      Case{{"-h"}, false, 0, "Usage: jaxo [options]"},
                      Case{{"--version"}, false, 0, "jaxo 1.0\n"},
                      Case{{"--bogus"}, false, 2, "Unknown option 'bogus'"},
                      Case{{"--measure"}, false, 2, "Missing value after '--measure'"},
                      Case{{"--measure", "abc"}, false, 2, "--measure needs"},
                      Case{{"--measure", "0"}, false, 2, "--measure needs"},
                      Case{{"--measure", "-3"}, false, 2, "--measure needs"},
                      Case{{"--measure", "nan"}, false, 2, "--measure needs"},
                      Case{{"--measure", "1e9"}, false, 2, "--measure needs"},
                      Case{{"--help"}, false, 0, "--renderer <auto|gl|raster>"},
                      Case{{"--renderer", "vulkan"}, false, 2, "--renderer takes"},
                      Case{{"--help"}, false, 0, "--replay <FILE|CODE>"},
                      Case{{"--help"}, false, 0, "--verify <FILE|CODE>"},
                      Case{{"--replay"}, false, 2, "Missing value after '--replay'"},
                      Case{{"--verify="}, false, 2, "need a file name"},
                      Case{{"--replay", "a", "--verify", "b"}, false, 2, "exclude each other"},
                      Case{{"--verify", "a", "--measure", "3"}, false, 2, "exclude each other"},
                      Case{{"level.txt"}, false, 2, "unexpected argument 'level.txt'"},
                      Case{{"--verify", "a", "--verify", "b"}, false, 2, "--verify given 2 times"},
                      Case{{"--renderer=gl", "--renderer", "raster"}, false, 2, "--renderer given 2 times"},
                      Case{{"-h", "--help"}, false, 2, "--help given 2 times"}));

// The value 2.5 has an exact binary form, so comparing for equality is sound here.
TEST(CommandLine, ReadsTheMeasuringTimeInTheCLocale)
{
    const CommandLineResult result =
        ParseCommandLine({QStringLiteral("jaxo"), QStringLiteral("--measure=2.5")});
    ASSERT_TRUE(result.run);
    EXPECT_EQ(result.options.measureSeconds, 2.5);
}

// Covers both ways to give a value, as the next argument and after an equals sign. The space in "x
// y" must survive, as the list is already split into arguments.
TEST(CommandLine, ReadsTheReplayFiles)
{
    EXPECT_EQ(ParseCommandLine(
                  {QStringLiteral("jaxo"), QStringLiteral("--replay"), QStringLiteral("m.jaxo-replay")})
                  .options.replayFile,
              QStringLiteral("m.jaxo-replay"));
    EXPECT_EQ(ParseCommandLine({QStringLiteral("jaxo"), QStringLiteral("--verify=x y")}).options.verifyFile,
              QStringLiteral("x y"));
}

// The probe option is accepted when given, stays off when another option is used, and must not
// appear in the help text. The search for "probe" is case-sensitive and covers the whole output,
// so that word in any other option's description would fail this test too.
TEST(CommandLine, ReadsTheRendererAndHidesTheProbe)
{
    const CommandLineResult chosen =
        ParseCommandLine({QStringLiteral("jaxo"), QStringLiteral("--renderer=raster")});
    ASSERT_TRUE(chosen.run);
    EXPECT_EQ(chosen.options.renderer, QStringLiteral("raster"));
    EXPECT_FALSE(chosen.options.probeOpenGl);
    EXPECT_TRUE(
        ParseCommandLine({QStringLiteral("jaxo"), QStringLiteral("--probe-opengl")}).options.probeOpenGl);
    EXPECT_FALSE(
        ParseCommandLine({QStringLiteral("jaxo"), QStringLiteral("--help")}).output.contains("probe"));
}
} // namespace
