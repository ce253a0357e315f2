/*
 * Feeds command lines and environments to LaunchOptions and checks the outcome, the service
 * address with its source, and the text shown when a start ends at once. Most cases are rows of a
 * table that go through the local read(), which puts a program name in front and builds an
 * environment from nothing, so the variables of the machine have no effect. The last test passes
 * the options on to an AppContext and counts the requests at two fake services to see which one is
 * called.
 */
#include "base/RandomSource.h"
#include "cloud/ApiBase.h"
#include "program/AppContext.h"
#include "program/LaunchOptions.h"
#include "support/FakeService.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QCoroTask>
#include <QTest>

#include <algorithm>

namespace {

const QString kEmail = QStringLiteral("mei@example.com");
const QString kPassword = QStringLiteral("moon-2025");
const QString kRemote = QStringLiteral("https://aurelo.example.com/api");
// An IPv6 host, a port and a longer path together: the colons inside the brackets must not be
// taken for the start of the port.
const QString kOther = QStringLiteral("https://[2001:db8::1]:8443/v1/api");

// A null address leaves the variable out, while an empty one that is not null sets it to nothing.
// The tables test both, so the check has to be isNull() and not isEmpty().
QProcessEnvironment environmentWith(const QString &apiBase)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/mei"));
    if (!apiBase.isNull())
        environment.insert(QLatin1StringView(LaunchOptions::kApiBaseVariable), apiBase);
    return environment;
}

// Takes the arguments without the program name, which is put in front here. The default address is
// a null string, so the variable is then not set.
LaunchOptions read(QStringList arguments, const QString &environmentApiBase = {})
{
    arguments.prepend(QStringLiteral("aurelo"));
    return LaunchOptions::read(arguments, environmentWith(environmentApiBase));
}

} // namespace

// Both enums are cells in the tables below, which hold their values as meta types.
Q_DECLARE_METATYPE(LaunchOptions::Outcome)
Q_DECLARE_METATYPE(LaunchOptions::ApiBaseSource)

// The start's command line and environment: which service address the run takes, and the
// starts that end at once, with usage or with a start-up failure.
class TestLaunchOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void serviceAddress_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment"); // AURELO_API_BASE; null: not set
        QTest::addColumn<QString>("apiBase");
        QTest::addColumn<LaunchOptions::ApiBaseSource>("source");

        using Source = LaunchOptions::ApiBaseSource;
        QTest::newRow("neither: the build's")
            << QStringList() << QString() << API_BASE << Source::Build;
        // QStringLiteral("") is empty but not null, so here the variable is set, unlike in the row
        // before.
        QTest::newRow("an empty variable counts as none")
            << QStringList() << QStringLiteral("") << API_BASE << Source::Build;
        QTest::newRow("the environment's")
            << QStringList() << kRemote << kRemote << Source::Environment;
        QTest::newRow("the option's") << QStringList{QStringLiteral("--api-base"), kRemote}
                                      << QString() << kRemote << Source::CommandLine;
        QTest::newRow("the option with =")
            << QStringList{u"--api-base=" + kOther} << QString() << kOther << Source::CommandLine;
        QTest::newRow("the option over the environment")
            << QStringList{QStringLiteral("--api-base"), kOther} << kRemote << kOther
            << Source::CommandLine;
        // The variable holds plain http to a remote host, which is refused when it is the address
        // taken. Since the option wins, the run goes ahead: the variable it overrides must not end
        // the start.
        QTest::newRow("the option over a refused environment")
            << QStringList{QStringLiteral("--api-base"), kOther}
            << QStringLiteral("http://aurelo.example.com/api") << kOther << Source::CommandLine;
        // A repeated option does not fail and does not keep its first value: kRemote, then kOther,
        // gives kOther.
        QTest::newRow("the last of two options")
            << QStringList{u"--api-base=" + kRemote, u"--api-base=" + kOther} << QString() << kOther
            << Source::CommandLine;
        // Plain http is accepted for a loopback host such as [::1], though it is refused for
        // aurelo.example.com further down.
        QTest::newRow("loopback over http")
            << QStringList{QStringLiteral("--api-base=http://[::1]:9000/api")} << QString()
            << QStringLiteral("http://[::1]:9000/api") << Source::CommandLine;
    }
    void serviceAddress()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(QString, apiBase);

        const LaunchOptions options = read(arguments, environment);
        QCOMPARE(options.outcome, LaunchOptions::Outcome::Run);
        // Strict mode keeps QUrl from repairing the expected text. Two invalid addresses could
        // still compare equal, so validity is checked separately.
        QCOMPARE(options.apiBase, QUrl(apiBase, QUrl::StrictMode));
        QVERIFY(options.apiBase.isValid());
        QTEST(options.apiBaseSource, "source");
        // A start that goes on to run has nothing to print.
        QVERIFY(options.text.isEmpty());
    }

    void startThatEndsAtOnce_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<LaunchOptions::Outcome>("outcome");
        // Each must be in the text, in this order.
        QTest::addColumn<QStringList>("says");

        using Outcome = LaunchOptions::Outcome;
        // The build's own address comes last: the help has to show which service is used by
        // default.
        const QStringList usage{QStringLiteral("Usage:"), QStringLiteral("--api-base <URL>"),
                                QStringLiteral("AURELO_API_BASE"), API_BASE};
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QString()
                                << Outcome::Help << usage;
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << QString() << Outcome::Help
                            << usage;
        // Neither the ftp address nor the variable's "nonsense" may turn the help into a refusal.
        QTest::newRow("--help checks no address")
            << QStringList{QStringLiteral("--help"), QStringLiteral("--api-base=ftp://x/api")}
            << QStringLiteral("nonsense") << Outcome::Help << usage;

        // A usable variable is no fallback for a refused option: kRemote alone would run, but the
        // start ends here, and the message names the option as the source.
        QTest::newRow("refused option")
            << QStringList{QStringLiteral("--api-base"),
                           QStringLiteral("http://aurelo.example.com/api")}
            << kRemote << Outcome::Refused
            << QStringList{QStringLiteral("error: the service address "
                                          "\"http://aurelo.example.com/api\" given by --api-base "
                                          "cannot be used: it must use https"),
                           QStringLiteral("127.0.0.1, [::1] or localhost")};
        QTest::newRow("refused variable")
            << QStringList() << QStringLiteral("https://aurelo.example.com/api/")
            << Outcome::Refused
            << QStringList{QStringLiteral("error: the service address "
                                          "\"https://aurelo.example.com/api/\" given by "
                                          "AURELO_API_BASE cannot be used: its path must end in "
                                          "/api, without a trailing slash.")};
        // An empty option is refused, even with a usable variable beside it, whereas an empty
        // variable counts as not set.
        QTest::newRow("empty option")
            << QStringList{QStringLiteral("--api-base=")} << kRemote << Outcome::Refused
            << QStringList{QStringLiteral("\"\" given by --api-base cannot be used: it must "
                                          "look like https://example.com/api")};
        // The address holds an escape character, U+009B and a newline. The message must show them
        // as \x1b, \x9b and \x0a, so that a terminal prints them and does not act on them.
        QTest::newRow("control characters are shown escaped")
            << QStringList{u"--api-base=https://a\x1b[2J.example.com/api\u009b\n"_qs} << QString()
            << Outcome::Refused
            << QStringList{QStringLiteral("\"https://a\\x1b[2J.example.com/api\\x9b\\x0a\"")};
        QTest::newRow("option without its value")
            << QStringList{QStringLiteral("--api-base")} << QString() << Outcome::Refused
            << QStringList{QStringLiteral("error: Missing value after '--api-base'."),
                           QStringLiteral("aurelo --help lists the options.")};
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--verbose")} << QString() << Outcome::Refused
            << QStringList{QStringLiteral("error: Unknown option 'verbose'."),
                           QStringLiteral("aurelo --help lists the options.")};
        // A command line that cannot be parsed comes before the help, although an address that
        // cannot be used does not.
        QTest::newRow("unknown option beside --help")
            << QStringList{QStringLiteral("--help"), QStringLiteral("-x")} << QString()
            << Outcome::Refused << QStringList{QStringLiteral("error: Unknown option 'x'.")};
        // A file name is not ignored: the start takes no arguments besides its options.
        QTest::newRow("an argument")
            << QStringList{QStringLiteral("journal.json")} << QString() << Outcome::Refused
            << QStringList{QStringLiteral("error: unexpected argument 'journal.json'.")};
    }
    void startThatEndsAtOnce()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, environment);
        QFETCH(QStringList, says);

        const LaunchOptions options = read(arguments, environment);
        QTEST(options.outcome, "outcome");
        // Each search begins where the part before was found, which enforces the order. A part
        // that is missing ends the test at once, so -1 is never used as the next starting place.
        qsizetype at = 0;
        for (const QString &part : says) {
            at = options.text.indexOf(part, at);
            QVERIFY2(at >= 0, qPrintable(u"no \"" + part + u"\" in order in: " + options.text));
        }
        // Checked for each row, not just the one with control characters in its address: the
        // newline is the one control character the text may hold.
        QVERIFY(std::none_of(options.text.cbegin(), options.text.cend(), [](QChar c) {
            return c.category() == QChar::Other_Control && c != u'\n';
        }));
    }

    // The composition root built from a start's options sends every call to the address chosen,
    // and to no other.
    // Read before the application object exists: Qt's own options, with their values, are left
    // for it, and everything else reaches the reading as it was given.
    void qtOptionsAreLeftToQt_data()
    {
        // Both lists leave out the program name; the test puts it in front of each.
        QTest::addColumn<QStringList>("given");
        QTest::addColumn<QStringList>("read");
        QTest::newRow("none") << QStringList{u"--record"_qs} << QStringList{u"--record"_qs};
        // Qt's options go together with the word after them, so four of these five words are
        // dropped and --record stays.
        QTest::newRow("a platform, one dash and two")
            << QStringList{u"-platform"_qs, u"offscreen"_qs, u"--record"_qs, u"--platformtheme"_qs,
                           u"gtk3"_qs}
            << QStringList{u"--record"_qs};
        // -reverse takes no value and the debugger option carries its own after "=", so the word
        // after each must stay.
        QTest::newRow("flags and the debugger")
            << QStringList{u"-reverse"_qs, u"-qmljsdebugger=port:3768"_qs, u"--api-base"_qs,
                           u"https://aurelo.example.com/api"_qs}
            << QStringList{u"--api-base"_qs, u"https://aurelo.example.com/api"_qs};
        // -platform comes last here, with no value to take along, and is left in place.
        QTest::newRow("ours and unknown ones stay")
            << QStringList{u"--sync"_qs, u"--help"_qs, u"-platform"_qs}
            << QStringList{u"--sync"_qs, u"--help"_qs, u"-platform"_qs};
        // Three dashes do not make it Qt's option, so both the word and the x after it stay.
        QTest::newRow("after the end of options")
            << QStringList{u"---platform"_qs, u"x"_qs} << QStringList{u"---platform"_qs, u"x"_qs};
    }
    void qtOptionsAreLeftToQt()
    {
        QFETCH(QStringList, given);
        QFETCH(QStringList, read);
        given.prepend(u"/usr/bin/aurelo"_qs);
        // The byte arrays own the text and argv points into them. They are all in place before the
        // first pointer is taken, and must live until the call returns.
        std::vector<QByteArray> bytes;
        for (const QString &argument : given)
            bytes.push_back(argument.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &argument : bytes)
            argv.push_back(argument.data());
        // The program name is expected to stay first in the result.
        read.prepend(u"/usr/bin/aurelo"_qs);
        QCOMPARE(LaunchOptions::withoutQtOptions(int(argv.size()), argv.data()), read);
    }

    // The usage names the program as it was started, with or without an application object.
    void usageNamesTheProgram()
    {
        // Calls LaunchOptions::read directly, because the local helper would put "aurelo" in front
        // of the path that the usage has to show.
        const LaunchOptions options =
            LaunchOptions::read({u"/opt/aurelo/bin/aurelo"_qs, u"--help"_qs}, environmentWith({}));
        QCOMPARE(options.outcome, LaunchOptions::Outcome::Help);
        QVERIFY2(options.text.startsWith(u"Usage: /opt/aurelo/bin/aurelo [options]"_qs),
                 qPrintable(options.text));
    }

    void composedClientCallsTheChosenService_data()
    {
        QTest::addColumn<bool>("onCommandLine");
        QTest::newRow("by the option, with another service in the environment") << true;
        QTest::newRow("by the environment") << false;
    }
    void composedClientCallsTheChosenService()
    {
        QFETCH(bool, onCommandLine);
        FakeService chosen;
        FakeService other;
        // Both services know the account, so the login would succeed at either one. What tells
        // them apart is the requests each has received.
        chosen.addAccount(kEmail, kPassword);
        other.addAccount(kEmail, kPassword);
        const QString chosenBase = chosen.base().toString();
        const LaunchOptions options =
            onCommandLine
                ? read({QStringLiteral("--api-base"), chosenBase}, other.base().toString())
                : read({}, chosenBase);
        QCOMPARE(options.outcome, LaunchOptions::Outcome::Run);

        // Declared before the context, so they are destroyed after it; the setup is handed the
        // address of keys.
        MemoryStorage storage;
        MemoryCredentialStore keys;
        const FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random{7};
        AppContext context(storage, clock, random, options.serviceSetup(&keys));
        // Waits with the event loop running until the stored session has been looked at, and only
        // then logs in.
        QVERIFY(QTest::qWaitFor([&context] { return context.auth().hasHydrated(); }));
        QCOMPARE(context.api().base(), chosen.base());

        // A result that tests true would mean the login failed, hence the negation.
        QVERIFY(!QCoro::waitFor(context.auth().login(kEmail, kPassword)));
        QVERIFY(context.auth().isAuthed());
        QCOMPARE(chosen.requests().size(), 1);
        QCOMPARE(chosen.requests().constFirst().path, QStringLiteral("/auth/login"));
        QCOMPARE(other.requests().size(), 0);
        // The session goes on with the same service.
        QVERIFY(!QCoro::waitFor(context.sync().syncNow()));
        // The login was the first request, so a count above 1 shows that the sync reached the
        // chosen service as well. The exact number is left open.
        QVERIFY(chosen.requests().size() > 1);
        QCOMPARE(other.requests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLaunchOptions)
#include "tst_launchoptions.moc"
