/*
 * Turns the command line and environment into one value that says whether to run, print help or
 * refuse. Qt's own options are stripped from the raw arguments first, so that the parser does not
 * meet them as unknown. Reading then goes in a fixed order: parse errors, stray words, help,
 * conflicting modes, and last the service address. The first of these that applies decides the
 * outcome. A separate scan of the raw arguments finds the reminder-only run without the parser.
 */
#include "LaunchOptions.h"

#include "cloud/ApiBase.h"

#include <QCommandLineParser>

namespace {

LaunchOptions ending(LaunchOptions::Outcome outcome, QString text)
{
    // The other fields keep their defaults, so a help or refused result still carries the build's
    // service address and no mode.
    LaunchOptions options;
    options.outcome = outcome;
    options.text = std::move(text);
    return options;
}

LaunchOptions refused(const QString &why)
{
    return ending(LaunchOptions::Outcome::Refused, u"error: " + why);
}

// A value as it can be shown on a terminal: control characters as escapes.
QString shown(const QString &value)
{
    // An escape character (code 0x1b) becomes the four characters `\x1b` and a newline becomes
    // `\x0a`, so echoed input can neither steer the terminal nor break the message into lines.
    // Other characters, including non-ASCII letters, pass unchanged.
    QString text;
    for (const QChar c : value) {
        if (c.category() == QChar::Other_Control)
            text += u"\\x" + QString::number(c.unicode(), 16).rightJustified(2, u'0');
        else
            text += c;
    }
    return text;
}

QString usage(const QCommandLineParser &parser, const QString &program)
{
    // The parser's own first line names the program only once an application object exists.
    const QString help = parser.helpText();
    // Cutting at the first newline drops the parser's own usage line but keeps the newline itself,
    // so the description and option list follow the line built here.
    return u"Usage: " + program + u" [options]" + help.mid(help.indexOf(u'\n')) +
           u"\nEnvironment:\n  " + QLatin1StringView(LaunchOptions::kApiBaseVariable) +
           u"   The Aurelo service when --api-base is not given;\n"
           u"                    without either, " +
           API_BASE + u".\n";
}

} // namespace

LaunchOptions LaunchOptions::read(const QStringList &arguments,
                                  const QProcessEnvironment &environment)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Aurelo, a mood journal."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and end."));
    const QCommandLineOption apiBase(
        QStringLiteral("api-base"),
        QStringLiteral("The Aurelo service to use, such as https://example.com/api; plain http "
                       "only to 127.0.0.1, [::1] or localhost."),
        QStringLiteral("URL"));
    const QCommandLineOption remind(
        QStringLiteral("remind"),
        QStringLiteral("Show today's reminder if it is due, then end; what the daily timer runs."));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Open on the record screen."));
    // Listed here for --help; such a run never gets this far (ImportRequest reads it).
    const QCommandLineOption import(
        QStringLiteral("import"),
        QStringLiteral("Import FILE into the journal without a window, keeping the days already "
                       "recorded; then end."),
        QStringLiteral("FILE"));
    const QCommandLineOption dryRun(
        QStringLiteral("dry-run"),
        QStringLiteral("With --import: print what would be imported, and change nothing."));
    const QCommandLineOption takeImported(
        QStringLiteral("take-imported"),
        QStringLiteral("With --import: the file's days replace those already recorded."));
    // The help text lists the options in the order they are added.
    parser.addOption(help);
    parser.addOption(apiBase);
    parser.addOption(remind);
    parser.addOption(record);
    parser.addOption(import);
    parser.addOption(dryRun);
    parser.addOption(takeImported);

    const QString seeHelp = QStringLiteral(" aurelo --help lists the options.");
    // parse() reports a failure through its result, where process() would print and end the
    // program itself. It also comes before the help check, so `--help` beside an unknown option is
    // refused.
    if (!parser.parse(arguments))
        return refused(shown(parser.errorText()) + seeHelp);
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty())
        return refused(u"unexpected argument '" + shown(extra.first()) + u"'." + seeHelp);
    if (parser.isSet(help))
        return ending(Outcome::Help, usage(parser, arguments.value(0, u"aurelo"_qs)));
    if (parser.isSet(remind) && parser.isSet(record))
        return refused(u"--remind and --record cannot be given together." + seeHelp);
    // Both ways of running, with the build's address or a given one, go through this, so the modes
    // are set in either case.
    const auto withModes = [&](LaunchOptions options) {
        options.remind = parser.isSet(remind);
        options.record = parser.isSet(record);
        return options;
    };

    QString address;
    QString givenBy;
    ApiBaseSource source = ApiBaseSource::Build;
    // An unset variable gives an empty string, so unset and set-but-empty are treated alike.
    const QString fromEnvironment = environment.value(QLatin1StringView(kApiBaseVariable));
    // Tests that the option was given, not that it has a value: `--api-base=` does not fall back
    // to the environment, and its empty address goes to the check below.
    if (parser.isSet(apiBase)) {
        address = parser.value(apiBase);
        givenBy = QStringLiteral("--api-base");
        source = ApiBaseSource::CommandLine;
    } else if (!fromEnvironment.isEmpty()) {
        address = fromEnvironment;
        givenBy = QLatin1StringView(kApiBaseVariable);
        source = ApiBaseSource::Environment;
    } else {
        // The defaults already hold the build's address and source, so there is nothing to check
        // here.
        return withModes({});
    }
    // `givenBy` names the option or the variable, so the message tells the user which of the two
    // to correct.
    if (const std::optional<ApiBaseProblem> problem = apiBaseProblem(address))
        return refused(u"the service address \"" + shown(address) + u"\" given by " + givenBy +
                       u" cannot be used: " + describeApiBaseProblem(*problem) + u'.');
    LaunchOptions options;
    // Strict mode parses the text as it stands, without the repairs tolerant mode makes, so the
    // address used is the one just checked.
    options.apiBase = QUrl(address, QUrl::StrictMode);
    options.apiBaseSource = source;
    return withModes(options);
}

QStringList LaunchOptions::withoutQtOptions(int argc, char **argv)
{
    // As QGuiApplication and its platform plugins take them, with one dash or two.
    static const QStringList withValue{u"platform"_qs,
                                       u"platformpluginpath"_qs,
                                       u"platformtheme"_qs,
                                       u"plugin"_qs,
                                       u"qwindowgeometry"_qs,
                                       u"geometry"_qs,
                                       u"qwindowtitle"_qs,
                                       u"title"_qs,
                                       u"qwindowicon"_qs,
                                       u"icon"_qs,
                                       u"session"_qs,
                                       u"display"_qs,
                                       u"name"_qs,
                                       u"visual"_qs};
    // These take no value, so only the word itself is dropped.
    static const QStringList alone{u"reverse"_qs, u"testability"_qs, u"nograb"_qs, u"dograb"_qs};
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        // The program's name stays first whatever it looks like. Words without a dash, and those
        // with three or more, are not Qt's and are kept.
        if (i == 0 || !argument.startsWith(u'-') || argument.startsWith(u"--"_qs + u'-')) {
            arguments.append(argument);
            continue;
        }
        const QString name = argument.mid(argument.startsWith(u"--"_qs) ? 2 : 1);
        if (name.startsWith(u"qmljsdebugger="_qs) || alone.contains(name))
            continue;
        // Drops the value along with its option: `-platform offscreen --record` leaves `--record`.
        // If the option is the last word there is no value to skip, and it stays in the list for
        // read() to judge.
        if (withValue.contains(name) && i + 1 < argc) {
            ++i;
            continue;
        }
        arguments.append(argument);
    }
    return arguments;
}

bool LaunchOptions::remindRequested(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        // Needs the exact word, and looks at no other argument, so conflicts and misspellings are
        // not reported from here.
        if (qstrcmp(argv[i], "--remind") == 0)
            return true;
    }
    return false;
}

ServiceSetup LaunchOptions::serviceSetup(CredentialStore *credentials) const
{
    // Passes on the address this value holds, whichever source it came from, with the caller's
    // pointer unchanged.
    return {.apiBase = apiBase, .credentials = credentials};
}
