/*
 * Turns the argument list into a CommandLineResult without printing or exiting: the caller gets
 * either options to run with, a text to output, or an error with an exit code. Checks run in a
 * fixed order and the first failure returns: syntax, repeated options, stray arguments, then help
 * and version, then the individual values. Parser holds the option definitions, and UsageError
 * builds each failure result in the same one-line form.
 */
#include "CommandLine.h"

#include "LevelCode.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kUsageError = 2;
// 86400 seconds, the highest value --measure accepts.
constexpr double kLongestMeasure = 24.0 * 60.0 * 60.0;

// The parser prints the executable name only when an application object exists;
// the name is fixed so the text is the same before and after one is made.
constexpr auto kProgram = "jaxo";

// The option objects are members so that the pointers in the list below stay valid as long as the
// parser does. QCommandLineParser cannot be copied, so neither can this struct, and the pointers
// cannot end up referring to another instance.
struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    QCommandLineOption measure{
        QStringLiteral("measure"),
        QStringLiteral("Play matches by itself for SECONDS, then print speed and memory "
                       "figures and quit."),
        QStringLiteral("SECONDS")};
    QCommandLineOption renderer{
        QStringLiteral("renderer"),
        QStringLiteral("Draw with OpenGL (gl), without it (raster), or OpenGL only where a graphics "
                       "card draws it (auto, the default). The JAXO_RENDERER environment variable "
                       "sets the same."),
        QStringLiteral("auto|gl|raster")};
    QCommandLineOption replay{QStringLiteral("replay"),
                              QStringLiteral("Play the recorded match in FILE, or the replay CODE a "
                                             "player copied, in the window (P or Space pauses, + and - "
                                             "or F change the speed)."),
                              QStringLiteral("FILE|CODE")};
    QCommandLineOption verify{
        QStringLiteral("verify"),
        QStringLiteral("Play the recorded match in FILE or CODE again without a window and "
                       "check its final state: exit 0 when it matches, 1 otherwise."),
        QStringLiteral("FILE|CODE")};
    QCommandLineOption host{QStringLiteral("host"),
                            QStringLiteral("Host a match over the network (you are player 1), on port "
                                           "PORT if given after it (47820 otherwise).")};
    QCommandLineOption join{QStringLiteral("join"),
                            QStringLiteral("Join a match over the network with the host's INVITE "
                                           "(CODE@ADDRESS, as the host's window shows it), or with its "
                                           "CODE alone through --broker."),
                            QStringLiteral("INVITE")};
    QCommandLineOption broker{QStringLiteral("broker"),
                              QStringLiteral("Host through the MQTT broker at BROKER (the invite then "
                                             "names it), or join a bare invite CODE there: mqtts://HOST[:PORT] "
                                             "for TLS (port 8883 unless given), mqtt://HOST[:PORT] for plain "
                                             "(1883); a bare HOST[:PORT] is TLS on port 8883 only."),
                              QStringLiteral("BROKER")};
    QCommandLineOption level{QStringLiteral("level"),
                             QStringLiteral("Play the Random level of that CODE (as shown in the window, "
                                            "e.g. K7QF-2MXA) again."),
                             QStringLiteral("CODE")};
    QCommandLineOption probe{QStringLiteral("probe-opengl")};
    // Both the registration and the check for repeats walk this list, so a new option must be
    // added here to be recognised. It is declared after the options because members are
    // initialised in order of declaration.
    const std::vector<const QCommandLineOption*> all{&help, &version, &measure, &renderer, &replay, &verify,
                                                     &host, &join,    &broker,  &level,    &probe};

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral("A two-player, turn-based artillery game."));
        // A word after a single dash is one long option: -level means --level, not a run of
        // one-letter options.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // This must come before the loop, since addOption stores a copy and later changes to the
        // member would not reach the parser.
        probe.setFlags(QCommandLineOption::HiddenFromHelp);
        for (const QCommandLineOption* option : all)
        {
            parser.addOption(*option);
        }
    }

    QString HelpText() const
    {
        QString text = parser.helpText();
        const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
        // The first line of Qt's text is swapped for one with the fixed name. The rest is taken
        // from the newline itself, so the new line still ends properly.
        return QStringLiteral("Usage: %1 [options]").arg(QLatin1String(kProgram)) + text.mid(firstLineEnd);
    }
};

// One line, so a script's log keeps it whole.
CommandLineResult UsageError(const Parser&, const QString& message)
{
    CommandLineResult result;
    result.run = false;
    result.exitCode = kUsageError;
    // Both strings go into a single arg call, which substitutes them together. In chained calls, a
    // %1 typed by the user and quoted in the message could be taken for a placeholder.
    QString line =
        QStringLiteral("%1: %2 (%1 --help lists the options)").arg(QLatin1String(kProgram), message);
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    result.error = line + QLatin1Char('\n');
    return result;
}
} // namespace

CommandLineResult ParseCommandLine(const QStringList& arguments)
{
    Parser parser;
    // parse reports failure through its return value, where process would print and end the
    // program. It takes the first element as the program's name, so the list must begin with that.
    if (!parser.parser.parse(arguments))
    {
        return UsageError(parser, parser.parser.errorText());
    }
    // The second of an option would silently win over the first.
    for (const QCommandLineOption* option : parser.all)
    {
        // optionNames holds one entry for each use, in the spelling used. Matching against all of
        // an option's names makes -h --help count as two uses, reported under the last name,
        // --help.
        const QStringList given = parser.parser.optionNames();
        const auto times = std::count_if(given.begin(), given.end(),
                                         [&](const QString& name) { return option->names().contains(name); });
        if (times > 1)
        {
            return UsageError(parser,
                              QStringLiteral("--%1 given %2 times").arg(option->names().last()).arg(times));
        }
    }
    // --host takes its port as the argument after it, when there is one.
    QStringList positional = parser.parser.positionalArguments();
    const bool hosting = parser.parser.isSet(parser.host);
    QString hostPort;
    // Exactly one argument is taken as the port. With --host 5000 extra nothing is taken, and the
    // error below names 5000, the first of the two.
    if (hosting && positional.size() == 1)
    {
        hostPort = positional.takeFirst();
    }
    if (!positional.isEmpty())
    {
        return UsageError(parser, QStringLiteral("unexpected argument '%1'").arg(positional.first()));
    }

    CommandLineResult result;
    // Help comes before version, so it wins when both are given. Either returns before the values
    // are checked, so --help works beside a bad --renderer, but not beside a stray argument.
    if (parser.parser.isSet(parser.help))
    {
        result.run = false;
        result.output = parser.HelpText();
        return result;
    }
    if (parser.parser.isSet(parser.version))
    {
        result.run = false;
        result.output = QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram), QStringLiteral(JAXO_VERSION));
        return result;
    }
    if (parser.parser.isSet(parser.measure))
    {
        // QString::toDouble reads the C locale's numbers whatever the user's locale.
        bool ok = false;
        const QString text = parser.parser.value(parser.measure);
        const double seconds = text.toDouble(&ok);
        if (!ok || !std::isfinite(seconds) || seconds <= 0.0 || seconds > kLongestMeasure)
        {
            return UsageError(
                parser, QStringLiteral("--measure needs a number of seconds from above 0 to %1, not '%2'")
                            .arg(kLongestMeasure)
                            .arg(text));
        }
        result.options.measureSeconds = seconds;
    }
    if (parser.parser.isSet(parser.renderer))
    {
        const QString name = parser.parser.value(parser.renderer);
        if (name != QLatin1String("auto") && name != QLatin1String("gl") && name != QLatin1String("raster"))
        {
            return UsageError(parser,
                              QStringLiteral("--renderer takes auto, gl or raster, not '%1'").arg(name));
        }
        result.options.renderer = name;
    }
    // value gives an empty string for an option that was not used, so an empty field means that
    // nothing was asked for.
    result.options.replayFile = parser.parser.value(parser.replay);
    result.options.verifyFile = parser.parser.value(parser.verify);
    // Only options that decide what the program does are counted. --renderer, --broker and --level
    // are left out, so they can accompany any one of these.
    const int modes = (parser.parser.isSet(parser.replay) ? 1 : 0) +
                      (parser.parser.isSet(parser.verify) ? 1 : 0) +
                      (parser.parser.isSet(parser.measure) ? 1 : 0) + (hosting ? 1 : 0) +
                      (parser.parser.isSet(parser.join) ? 1 : 0);
    if (modes > 1)
    {
        return UsageError(
            parser, QStringLiteral("--replay, --verify, --measure, --host and --join exclude each other"));
    }
    // With no port, or an empty one, the field stays empty and no number is checked. Otherwise
    // toUInt rejects text and negative numbers, and the range test rejects 0 and 65536.
    if (hosting && !hostPort.isEmpty())
    {
        bool ok = false;
        const uint port = hostPort.toUInt(&ok);
        if (!ok || port == 0 || port > 65535)
        {
            return UsageError(parser,
                              QStringLiteral("--host takes a port from 1 to 65535, not '%1'").arg(hostPort));
        }
    }
    result.options.host = hosting;
    result.options.hostPort = hostPort;
    result.options.joinTarget = parser.parser.value(parser.join);
    result.options.broker = parser.parser.value(parser.broker);
    // An option given with an empty value leaves the same empty field as one not given. isSet
    // tells the two apart, so --replay "" ends in an error here.
    if ((parser.parser.isSet(parser.replay) && result.options.replayFile.isEmpty()) ||
        (parser.parser.isSet(parser.verify) && result.options.verifyFile.isEmpty()))
    {
        return UsageError(parser, QStringLiteral("--replay and --verify need a file name or a replay code"));
    }
    if (parser.parser.isSet(parser.level))
    {
        const QString code = parser.parser.value(parser.level);
        // The seed serves only to check the code; the options carry the code as typed.
        std::int32_t seed = 0;
        if (!SeedOfLevelCode(code.toStdString(), seed))
        {
            // The quoted code is cut to 20 characters so that a long argument cannot swell the
            // message.
            return UsageError(parser, QStringLiteral("--level takes a level code such as K7QF-2MXA, not '%1'")
                                          .arg(code.left(20)));
        }
        result.options.levelCode = code;
    }
    // The hidden option takes no part in the count of modes. On success, run, exitCode and error
    // keep the values that CommandLineResult starts with.
    result.options.probeOpenGl = parser.parser.isSet(parser.probe);
    return result;
}
