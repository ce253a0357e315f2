/*
 * Tests how the start arguments choose a reminder run or a record start. LaunchOptions::read()
 * takes the arguments as strings together with an environment, and answers with an outcome and two
 * flags; remindRequested() finds the reminder run in the raw argc and argv instead.
 */
#include "program/LaunchOptions.h"
#include "support/TestSetup.h"

#include <QTest>

// Needed for the outcome to travel through a test table, whose cells are QVariants.
Q_DECLARE_METATYPE(LaunchOptions::Outcome)

// The two starts a reminder leads to: the timer's --remind run, and --record from a pressed
// reminder.
class TestRemindOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void modes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<LaunchOptions::Outcome>("outcome");
        QTest::addColumn<bool>("remind");
        QTest::addColumn<bool>("record");
        using Outcome = LaunchOptions::Outcome;
        QTest::newRow("neither") << QStringList() << Outcome::Run << false << false;
        QTest::newRow("--remind") << QStringList{u"--remind"_qs} << Outcome::Run << true << false;
        QTest::newRow("--record") << QStringList{u"--record"_qs} << Outcome::Run << false << true;
        QTest::newRow("--remind with a service")
            << QStringList{u"--api-base=https://aurelo.example.com/api"_qs, u"--remind"_qs}
            << Outcome::Run << true << false;
        // The two exclude each other, and a refused start leaves both flags false although both
        // options were given.
        QTest::newRow("both") << QStringList{u"--remind"_qs, u"--record"_qs} << Outcome::Refused
                              << false << false;
        // --remind is a plain switch, so giving it a value refuses the start.
        QTest::newRow("with a value")
            << QStringList{u"--remind=yes"_qs} << Outcome::Refused << false << false;
    }
    void modes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(LaunchOptions::Outcome, outcome);
        QFETCH(bool, remind);
        QFETCH(bool, record);
        // read() expects the program's name first, as in argv; adding it here keeps the rows to
        // the options alone.
        arguments.prepend(u"aurelo"_qs);
        // An empty environment keeps the variables of the shell running the test out of the
        // result.
        const LaunchOptions options = LaunchOptions::read(arguments, QProcessEnvironment());
        QCOMPARE(options.outcome, outcome);
        QCOMPARE(options.remind, remind);
        QCOMPARE(options.record, record);
    }

    void usageNamesBoth()
    {
        const LaunchOptions options =
            LaunchOptions::read({u"aurelo"_qs, u"--help"_qs}, QProcessEnvironment());
        QCOMPARE(options.outcome, LaunchOptions::Outcome::Help);
        QVERIFY(options.text.contains(u"--remind"_qs));
        QVERIFY(options.text.contains(u"--record"_qs));
    }

    // Told apart before any application object exists, so the run needs no display.
    void rawArgumentsAskForTheReminderRun_data()
    {
        QTest::addColumn<QByteArrayList>("arguments");
        QTest::addColumn<bool>("remind");
        QTest::newRow("alone") << QByteArrayList{"aurelo", "--remind"} << true;
        // The option is found behind others, including Qt's own, which are still in argv because
        // no application object has taken them out.
        QTest::newRow("after an option")
            << QByteArrayList{"aurelo", "-platform", "offscreen", "--remind"} << true;
        QTest::newRow("not at all") << QByteArrayList{"aurelo", "--record"} << false;
        // The first entry is the program's name and doesn't count: one argument, --remind, gives
        // false.
        QTest::newRow("only the program's name is --remind") << QByteArrayList{"--remind"} << false;
    }
    void rawArgumentsAskForTheReminderRun()
    {
        QFETCH(QByteArrayList, arguments);
        QFETCH(bool, remind);
        std::vector<char *> argv;
        // By reference, because argv keeps pointers into these arrays; with copies they would
        // dangle after each turn.
        for (QByteArray &argument : arguments)
            argv.push_back(argument.data());
        QCOMPARE(LaunchOptions::remindRequested(int(argv.size()), argv.data()), remind);
    }
};

QTEST_MAIN(TestRemindOptions)
#include "tst_remindoptions.moc"
