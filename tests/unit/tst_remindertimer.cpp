/*
 * Checks both halves of the daily reminder: the service and timer units that ReminderTimer writes,
 * and the calls it then makes to systemd's manager over D-Bus. Tests of the text and files pass no
 * bus, so the file side stands alone. Tests of the calls use a private bus, either with nobody
 * answering or with FakeSystemd, which logs the calls in order and can refuse one. Install and
 * remove answer later with an Outcome that keeps file trouble apart from systemd trouble, and
 * answerOf waits for it; each test makes sure that an answer came before reading it.
 */
#include "desktop/ReminderTimer.h"
#include "support/KeepAnswer.h"
#include "support/PrivateBus.h"
#include "support/TestSetup.h"

#include <QDBusContext>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// A file that cannot be opened reads as empty, so comparing it with a unit's full text also fails
// when the file is missing.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

const QString kAppId = QStringLiteral("app.aurelo.test");

// A timer with a folder of its own for its units, telling systemd over a private bus.
struct TimerOnPrivateBus
{
    // The timer is built last because it needs the folder's path and a connection to the bus. It
    // is also destroyed first, before the folder and the bus go.
    PrivateBus bus;
    QTemporaryDir home;
    const ReminderTimer timer{home.path(), kAppId, u"/usr/bin/aurelo"_qs,
                              bus.connect(u"client"_qs)};
};

} // namespace

// systemd's manager as far as the timer uses it: records each call and answers it, or refuses
// the ones it is told to.
class FakeSystemd : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")

public:
    // The object is put on the bus before the name is claimed, so whoever sees the name finds a
    // manager ready to answer. If the object cannot be registered, the name is not claimed at all.
    bool registerOn(QDBusConnection bus)
    {
        return bus.registerObject(u"/org/freedesktop/systemd1"_qs, this,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerService(u"org.freedesktop.systemd1"_qs);
    }

    // One entry per call, the method name and then its arguments parted by spaces, with several
    // files joined by commas, as in "StopUnit x.timer replace".
    QStringList calls;
    QString refuse; // a method answered with NoSuchUnit

public Q_SLOTS:
    // The slot names are the method names seen on the bus, so they must be spelled as systemd
    // spells them. As the slots return nothing, the caller gets an empty reply and learns only
    // that the call succeeded.
    void Reload() { record(u"Reload"_qs); }
    void EnableUnitFiles(const QStringList &files, bool runtime, bool force)
    {
        record(u"EnableUnitFiles " + files.join(u',') + u' ' + flag(runtime) + u' ' + flag(force));
    }
    void DisableUnitFiles(const QStringList &files, bool runtime)
    {
        record(u"DisableUnitFiles " + files.join(u',') + u' ' + flag(runtime));
    }
    void RestartUnit(const QString &name, const QString &mode)
    {
        record(u"RestartUnit " + name + u' ' + mode);
    }
    void StopUnit(const QString &name, const QString &mode)
    {
        record(u"StopUnit " + name + u' ' + mode);
    }

private:
    static QString flag(bool value) { return value ? u"true"_qs : u"false"_qs; }
    void record(const QString &call)
    {
        // Logged before any refusal, so a refused call shows up in calls too.
        calls.append(call);
        // Every string starts with the empty one, so without the second test an unset refuse would
        // turn down each call. The match is by prefix because the log entry also holds the
        // arguments.
        if (call.startsWith(refuse) && !refuse.isEmpty())
            sendErrorReply(u"org.freedesktop.systemd1.NoSuchUnit"_qs, u"Unit not loaded."_qs);
    }
};

// The systemd user timer that reminds while the program is not running: its unit files, and
// what systemd is told.
class TestReminderTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void timerText_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("calendar");
        QTest::newRow("midnight") << 0 << 0 << u"OnCalendar=*-*-* 00:00:00\n"_qs;
        QTest::newRow("23:59") << 23 << 59 << u"OnCalendar=*-*-* 23:59:00\n"_qs;
        // Single digits are padded, so 7 and 5 become 07:05:00.
        QTest::newRow("07:05") << 7 << 5 << u"OnCalendar=*-*-* 07:05:00\n"_qs;
    }
    void timerText()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, calendar);
        const ReminderTimer timer(u"/units"_qs, kAppId, u"/usr/bin/aurelo"_qs, std::nullopt);
        QCOMPARE(timer.timerName(), u"app.aurelo.test-reminder.timer"_qs);
        // The whole text is compared because each setting changes behaviour: Persistent=false
        // means that a reminder missed while the machine was off is not made up later, and
        // AccuracySec=1s replaces systemd's default leeway of a minute.
        QCOMPARE(timer.timerText(hour, minute),
                 u"[Unit]\nDescription=Aurelo daily reminder\n\n[Timer]\n"_qs + calendar +
                     u"Persistent=false\nAccuracySec=1s\nUnit=app.aurelo.test-reminder.service\n\n"
                     u"[Install]\nWantedBy=timers.target\n");
    }

    // The program's path as systemd must read it back, whatever it holds.
    void serviceText_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("execStart");
        QTest::newRow("plain") << u"/usr/bin/aurelo"_qs
                               << u"ExecStart=\"/usr/bin/aurelo\" --remind"_qs;
        // Without the quotes systemd would split the path at the space and take only its first
        // part as the program.
        QTest::newRow("spaces")
            << u"/home/mei/My Apps/Aurelo Velto/aurelo"_qs
            << u"ExecStart=\"/home/mei/My Apps/Aurelo Velto/aurelo\" --remind"_qs;
        // Only specifiers are expanded in an executable's path: a `$` stays as it is.
        QTest::newRow("specifier and variable signs")
            << u"/opt/100%/$HOME/aurelo"_qs << u"ExecStart=\"/opt/100%%/$HOME/aurelo\" --remind"_qs;
        QTest::newRow("Chinese") << u"/home/梅/程序/aurelo"_qs
                                 << u"ExecStart=\"/home/梅/程序/aurelo\" --remind"_qs;
    }
    void serviceText()
    {
        QFETCH(QString, program);
        QFETCH(QString, execStart);
        const ReminderTimer timer(u"/units"_qs, kAppId, program, std::nullopt);
        // KillMode=process makes systemd kill only the main process when the service stops,
        // leaving alone others it has started.
        QCOMPARE(timer.serviceText(), u"[Unit]\nDescription=Aurelo daily reminder\n\n[Service]\n"
                                      u"Type=simple\n"_qs +
                                          execStart + u"\nKillMode=process\n");
    }

    // systemd itself reads the units back and finds the program, wherever it lies.
    void systemdAcceptsTheUnits_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << u"bin"_qs;
        QTest::newRow("spaces") << u"My Apps/Aurelo Velto"_qs;
        // These are plain folder names, not variables to fill in; the slashes make three nested
        // folders.
        QTest::newRow("specifier and variable signs") << u"100%/$HOME/${USER}$$"_qs;
        QTest::newRow("Chinese") << u"程序/心情"_qs;
    }
    void systemdAcceptsTheUnits()
    {
        QFETCH(QString, folder);
        const QString analyze = QStandardPaths::findExecutable(u"systemd-analyze"_qs);
        if (analyze.isEmpty())
            QSKIP("systemd-analyze is not installed");
        QTemporaryDir home;
        const QString program = home.filePath(folder + u"/aurelo");
        QVERIFY(QDir().mkpath(QFileInfo(program).path()));
        // The verify step looks for the executable, so a real program has to lie at the odd path.
        // It is never run here.
        QVERIFY(QFile::copy(u"/bin/true"_qs, program));
        const ReminderTimer timer(home.filePath(u"units"_qs), kAppId, program, std::nullopt);
        QVERIFY(timer.canStartProgram());
        const std::optional<ReminderTimer::Outcome> outcome = answerOf(timer.install(8, 0));
        QVERIFY(outcome);
        // Only the file side is checked, since no bus was given and systemd could not be told.
        QCOMPARE(outcome->fileProblem, QString());

        QProcess verify;
        // Warnings go to standard error, so both channels are read as one.
        verify.setProcessChannelMode(QProcess::MergedChannels);
        verify.start(analyze,
                     {u"verify"_qs, u"--man=no"_qs, timer.servicePath(), timer.timerPath()});
        QVERIFY(verify.waitForFinished(30000));
        const QString said = QString::fromLocal8Bit(verify.readAll());
        QVERIFY2(verify.exitStatus() == QProcess::NormalExit && verify.exitCode() == 0,
                 qPrintable(timer.serviceText() + said));
        // A unit with a warning can still end with exit code 0, so silence is required as well.
        QVERIFY2(said.trimmed().isEmpty(), qPrintable(said));
    }

    // A path systemd refuses to start: no unit is written, and the caller hears why.
    void aPathNoUnitCanHoldIsReported_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("double quote") << u"/opt/\"a\"/aurelo"_qs;
        QTest::newRow("single quote") << u"/home/mei/Mei's/aurelo"_qs;
        QTest::newRow("backslash") << u"/opt/a\\b/aurelo"_qs;
        QTest::newRow("tab") << u"/opt/a\tb/aurelo"_qs;
        QTest::newRow("line break") << u"/opt/a\nb/aurelo"_qs;
        // Delete is 0x7f, a control character that lies above the printable ASCII ones, so a check
        // for codes below the space alone would let it through.
        QTest::newRow("delete") << u"/opt/a\x7f/aurelo"_qs;
        QTest::newRow("not absolute") << u"aurelo"_qs;
    }
    void aPathNoUnitCanHoldIsReported()
    {
        QFETCH(QString, program);
        QTemporaryDir home;
        const ReminderTimer timer(home.path(), kAppId, program, std::nullopt);
        QVERIFY(!timer.canStartProgram());
        // All the ways to ask must agree: no path for ExecStart, no service text and, below, no
        // install.
        QCOMPARE(ReminderTimer::execPath(program), std::nullopt);
        QCOMPARE(timer.serviceText(), QString());
        const std::optional<ReminderTimer::Outcome> outcome = answerOf(timer.install(8, 0));
        QVERIFY(outcome);
        // The message carries the path exactly as given, so the user can see which one to move.
        QVERIFY(outcome->fileProblem.contains(program));
        QVERIFY(!QFile::exists(timer.servicePath()));
        QVERIFY(!QFile::exists(timer.timerPath()));
    }

    // Without a systemd to tell, the units are still written, and taken away again.
    void writesAndRemovesTheUnitsWithoutSystemd()
    {
        QTemporaryDir home;
        // Neither this folder nor its parents exist yet, so install has to create them, and the
        // name with a space must do no harm.
        const QString folder = home.filePath(u"config dir/systemd/user"_qs);
        const ReminderTimer timer(folder, kAppId, u"/opt/My Apps/aurelo"_qs, std::nullopt);
        std::optional<ReminderTimer::Outcome> outcome = answerOf(timer.install(22, 30));
        QVERIFY(outcome);
        QCOMPARE(outcome->fileProblem, QString());
        // The units are written although nobody could be told, which is why the two problems are
        // reported apart.
        QVERIFY(!outcome->systemdProblem.isEmpty());
        // The file names are spelled out here instead of taken from timerPath(), so a change of
        // name is noticed. systemd finds units by these names.
        QCOMPARE(readFile(folder + u"/app.aurelo.test-reminder.timer"), timer.timerText(22, 30));
        QCOMPARE(readFile(folder + u"/app.aurelo.test-reminder.service"), timer.serviceText());

        outcome = answerOf(timer.remove());
        QVERIFY(outcome);
        QCOMPARE(outcome->fileProblem, QString());
        QVERIFY(!QFile::exists(timer.timerPath()));
        QVERIFY(!QFile::exists(timer.servicePath()));
    }

    // A bus where no systemd answers: reported, and the files are there all the same.
    void noSystemdOnTheBusIsReported()
    {
        TimerOnPrivateBus on;
        QVERIFY(on.bus.isUp());
        const ReminderTimer &timer = on.timer;
        const std::optional<ReminderTimer::Outcome> outcome = answerOf(timer.install(21, 0));
        QVERIFY(outcome);
        // Reload is the first call made, so it is the one that fails and is named when nobody owns
        // systemd's name on the bus.
        QVERIFY(outcome->systemdProblem.contains(u"Reload"_qs));
        QVERIFY(QFile::exists(timer.timerPath()));
        QVERIFY(QFile::exists(timer.servicePath()));
    }

    void tellsSystemdInOrder()
    {
        TimerOnPrivateBus on;
        QVERIFY(on.bus.isUp());
        FakeSystemd systemd;
        // A second connection, so the calls really travel over the bus. The fake lives on this
        // thread and can reply only while events run, as they do during answerOf.
        QVERIFY(systemd.registerOn(on.bus.connect(u"systemd"_qs)));
        const ReminderTimer &timer = on.timer;
        std::optional<ReminderTimer::Outcome> outcome = answerOf(timer.install(21, 0));
        QVERIFY(outcome);
        QVERIFY2(outcome->ok(), qPrintable(outcome->systemdProblem));
        // Reload comes first so that systemd knows the new files. The flags say not just for this
        // run (false) and replace existing links (true). A restart, unlike a start, also makes a
        // timer already running take up a new time.
        QCOMPARE(systemd.calls,
                 (QStringList{u"Reload"_qs,
                              u"EnableUnitFiles app.aurelo.test-reminder.timer false true"_qs,
                              u"RestartUnit app.aurelo.test-reminder.timer replace"_qs}));

        // A timer systemd never loaded is stopped all the same.
        systemd.calls.clear();
        // Unlike a refusal during install, this one neither ends the sequence nor counts as a
        // problem, because a timer that is not loaded is already stopped.
        systemd.refuse = u"StopUnit"_qs;
        outcome = answerOf(timer.remove());
        QVERIFY(outcome);
        QVERIFY2(outcome->ok(), qPrintable(outcome->systemdProblem));
        QCOMPARE(systemd.calls,
                 (QStringList{u"StopUnit app.aurelo.test-reminder.timer replace"_qs,
                              u"DisableUnitFiles app.aurelo.test-reminder.timer false"_qs,
                              u"Reload"_qs}));
        // Also gone in spite of the refusal, so a later login does not find the timer again.
        QVERIFY(!QFile::exists(timer.timerPath()));
    }

    // A refusal stops the steps after it and is reported; the files stay for a later try.
    void aRefusalIsReported()
    {
        TimerOnPrivateBus on;
        QVERIFY(on.bus.isUp());
        FakeSystemd systemd;
        systemd.refuse = u"EnableUnitFiles"_qs;
        QVERIFY(systemd.registerOn(on.bus.connect(u"systemd"_qs)));
        const ReminderTimer &timer = on.timer;
        const std::optional<ReminderTimer::Outcome> outcome = answerOf(timer.install(21, 0));
        QVERIFY(outcome);
        QVERIFY(outcome->systemdProblem.startsWith(u"EnableUnitFiles"_qs));
        // Reload and the refused EnableUnitFiles; RestartUnit must not follow.
        QCOMPARE(systemd.calls.size(), 2);
        QVERIFY(QFile::exists(timer.timerPath()));
    }

    // Qt's test mode keeps a test run away from the user's own systemd.
    void thisUsersTimerStaysOutOfTheUsersSystemdUnderTest()
    {
        const ReminderTimer timer = ReminderTimer::forThisUser();
        // QStandardPaths puts "qttest" into its folders in test mode, so finding it shows that the
        // path is not the user's real one.
        QVERIFY(timer.timerPath().contains(u"qttest"_qs));
        QVERIFY(timer.timerPath().endsWith(
            QStringLiteral("/systemd/user/" AURELO_APP_ID "-reminder.timer")));
    }
};

QTEST_MAIN(TestReminderTimer)
#include "tst_remindertimer.moc"
