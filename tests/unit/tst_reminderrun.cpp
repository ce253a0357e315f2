/*
 * Runs ReminderRun from start to finish on a temporary data folder, a fixed clock and a private
 * bus with a fake notification service. writeFolder() lets the real stores produce the files, Run
 * builds the run on them, and the tests compare its result, the number of launches and the
 * folder's contents with what they expect. A run that is due shows its reminder and waits for a
 * press, a dismissal or the time limit. Starting the program is only a counted callback here, so
 * nothing is launched.
 */
#include "base/RandomSource.h"
#include "desktop/ReadOnlyFolderStorage.h"
#include "program/ReminderRun.h"
#include "program/DataFolderLock.h"
#include "support/FakeNotificationService.h"
#include "support/MemoryStorage.h"
#include "support/PrivateBus.h"
#include "support/TestSetup.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The defaults describe a day on which the 21:00 reminder is due: switched on, with nothing
// recorded today. A test names only what differs.
struct Stored
{
    bool on = true;
    int hour = 21;
    int minute = 0;
    bool recordedToday = false;
};

// A data folder as the program leaves it: its store files, written by the stores themselves.
bool writeFolder(const QString &folder, const Stored &stored)
{
    // The stores write to memory first, and the result is then copied to files, because the
    // storage the run reads through is read-only.
    MemoryStorage memory;
    FixedClock clock = clockAt("2025-06-15T09:00:00");
    SeededRandom random(3);
    {
        // The block ends the stores' lives before memory is read, so nothing can change it while
        // the files are written.
        SettingsStore settings(memory);
        settings.setReminderTime(stored.hour, stored.minute);
        settings.setReminderEnabled(stored.on);
        MoodStore mood(memory, clock, random);
        // Yesterday's entry is always there, so a run that took any entry for today's would
        // wrongly find the day recorded.
        mood.upsert({u"2025-06-14"_qs, 7, QString(), {}});
        if (stored.recordedToday)
            mood.upsert({u"2025-06-15"_qs, 4, QString(), {}});
    }
    for (auto it = memory.values.cbegin(); it != memory.values.cend(); ++it) {
        QFile file(folder + u'/' + it.key() + u".json");
        // A short write counts as a failure too, as a cut-off file would make the run read
        // something else than the test meant.
        if (!file.open(QIODevice::WriteOnly) || file.write(*it) != it->size())
            return false;
    }
    return true;
}

// Every file of the folder with its text, to tell that a run left it alone.
QMap<QString, QByteArray> contents(const QString &folder)
{
    QMap<QString, QByteArray> all;
    const QDir dir(folder);
    // Hidden files are included, so one left behind by a run would show up as a difference.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile file(dir.filePath(name));
        // A file that cannot be read is entered as "?" rather than left out, so it still counts as
        // present.
        all.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return all;
}

// One reminder-only run on a data folder, a fixed clock and a bus of the test's own.
struct Run
{
    // Members are built in the order they are declared, whatever this list says: the folder and
    // the bus exist, and storage points at the folder, before the body writes any file.
    Run(const Stored &stored, const char *now, bool withService = true,
        int answerMs = ReminderRun::kWaitForAnswerMs)
        : clock(clockAt(now))
        , waitForAnswerMs(answerMs)
    {
        // Each step needs those before it, and && stops at the first that fails. The outcome is
        // kept for the tests to check, as QVERIFY here would leave the constructor and not the
        // test.
        ready = folder.isValid() && bus.isUp() && writeFolder(folder.path(), stored) &&
                (!withService || service.registerOn(bus.connect(u"service"_qs)));
        // Taken before the run is made, so a write while it loads would be noticed as well as one
        // made later.
        before = contents(folder.path());
        // After the files: the stores read them as they are made.
        run = std::make_unique<ReminderRun>(
            storage, clock, random, bus.connect(u"client"_qs),
            [this] {
                // Counted before the outcome is known, so a launch that fails is still one
                // attempt. The callback holds this, so a Run must stay where it was built.
                ++launches;
                return launchWorks;
            },
            waitForAnswerMs);
    }

    // Starts the run; the result once it ends.
    std::optional<ReminderRun::Result> result()
    {
        // A run with nothing to do may finish inside start(). The spy therefore comes first, and
        // wait() is called only if no signal has arrived, since it sees only later ones.
        QSignalSpy finished(run.get(), &ReminderRun::finished);
        run->start();
        if (finished.isEmpty() && !finished.wait(10000))
            return std::nullopt;
        return finished.constFirst().constFirst().value<ReminderRun::Result>();
    }

    // The run is declared last and so destroyed first, while the storage, clock and random source
    // it was given still exist.
    QTemporaryDir folder;
    PrivateBus bus;
    FakeNotificationService service;
    FixedClock clock;
    SeededRandom random{5};
    bool ready = false;
    QMap<QString, QByteArray> before;
    int launches = 0;
    bool launchWorks = true;
    int waitForAnswerMs;
    ReadOnlyFolderStorage storage{folder.path()};
    std::unique_ptr<ReminderRun> run;
};

} // namespace

// `aurelo --remind`, which the daily timer starts: whether it reminds, what the user's answer
// leads to, and that it never writes to the data folder.
class TestReminderRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void noReminderWhenNotDue_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<ReminderRun::Result>("result");
        // Each row departs from a due reminder in one respect: the switch, today's entry, or the
        // time, which is a minute short of 21:00.
        QTest::newRow("switched off")
            << false << false << "2025-06-15T21:00:00"_qba << ReminderRun::Result::Off;
        QTest::newRow("today recorded")
            << true << true << "2025-06-15T21:00:00"_qba << ReminderRun::Result::Recorded;
        QTest::newRow("before the time")
            << true << false << "2025-06-15T20:59:00"_qba << ReminderRun::Result::Early;
    }
    void noReminderWhenNotDue()
    {
        QFETCH(bool, on);
        QFETCH(bool, recorded);
        QFETCH(QByteArray, now);
        QFETCH(ReminderRun::Result, result);
        Run r({.on = on, .recordedToday = recorded}, now.constData());
        QVERIFY(r.ready);
        QCOMPARE(r.result(), std::optional(result));
        QVERIFY(r.service.shown.isEmpty());
        // Having no reason to remind is a normal end, so the timer that started the program sees
        // success.
        QCOMPARE(ReminderRun::exitStatus(result), 0);
        QCOMPARE(contents(r.folder.path()), r.before);
    }

    void answers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<ReminderRun::Result>("result");
        QTest::addColumn<int>("launches");
        QTest::addColumn<int>("status");
        QTest::newRow("pressed") << u"press"_qs << ReminderRun::Result::Opened << 1 << 0;
        QTest::newRow("pressed, no start")
            << u"press, no start"_qs << ReminderRun::Result::LaunchFailed << 1 << 1;
        QTest::newRow("dismissed") << u"dismiss"_qs << ReminderRun::Result::Dismissed << 0 << 0;
    }
    void answers()
    {
        QFETCH(QString, answer);
        QFETCH(ReminderRun::Result, result);
        QFETCH(int, launches);
        QFETCH(int, status);
        // The reminder was set for 20:30, so half an hour's delay does not cancel it as long as
        // the day is the same.
        Run r({.hour = 20, .minute = 30}, "2025-06-15T21:00:05"); // late, the same day
        QVERIFY(r.ready);
        // Both press rows act alike on the reminder and differ only in what the launch callback
        // reports.
        r.launchWorks = answer != u"press, no start";
        QSignalSpy notified(&r.service, &FakeNotificationService::notified);
        QSignalSpy finished(r.run.get(), &ReminderRun::finished);
        r.run->start();
        QVERIFY(notified.wait());
        const FakeNotificationService::Shown &shown = r.service.shown.constFirst();
        QCOMPARE(shown.summary, u"Aurelo"_qs);
        QCOMPARE(shown.body, u"今天过得怎么样？花一分钟记下来吧"_qs);
        QVERIFY(finished.isEmpty()); // waiting for the answer
        if (answer == u"dismiss")
            r.service.dismiss(shown.id);
        else
            r.service.press(shown.id);
        QVERIFY(finished.wait());
        QCOMPARE(finished.constFirst().constFirst().value<ReminderRun::Result>(), result);
        // A failed launch is tried once and not again. It shows in the exit status, where a
        // dismissal counts as success.
        QCOMPARE(r.launches, launches);
        QCOMPARE(ReminderRun::exitStatus(result), status);
        QCOMPARE(contents(r.folder.path()), r.before);
    }

    // Unanswered in time: the reminder is taken back before the run ends.
    void unansweredIsTakenBack()
    {
        // A limit of 0 ms lets the time run out as soon as the reminder is shown, so the test need
        // not wait.
        Run r({}, "2025-06-15T21:00:00", true, 0);
        QVERIFY(r.ready);
        QCOMPARE(r.result(), std::optional(ReminderRun::Result::Unanswered));
        QCOMPARE(r.service.shown.size(), 1);
        // The id must be that of the reminder shown. Left on screen, it could be pressed after the
        // run that would act on it had ended.
        QCOMPARE(r.service.closedByCall, QList<uint>{r.service.shown.constFirst().id});
        QCOMPARE(r.launches, 0);
    }

    void noServiceIsAFailure()
    {
        // With false, nothing on the private bus offers notifications. The reminder is due, so
        // failing to show it is an error with status 1, unlike a run that is not due.
        Run r({}, "2025-06-15T21:00:00", false);
        QVERIFY(r.ready);
        QCOMPARE(r.result(), std::optional(ReminderRun::Result::NoService));
        QCOMPARE(ReminderRun::exitStatus(ReminderRun::Result::NoService), 1);
        QCOMPARE(contents(r.folder.path()), r.before);
    }

    void aRunningProgramIsToldByItsLock()
    {
        QTemporaryDir folder;
        QVERIFY(!ReminderRun::programRunsOn(folder.path()));
        {
            // The lock is held only within this block. Its release at the end must be enough for
            // the program to count as no longer running.
            DataFolderLock lock(folder.path());
            QCOMPARE(lock.acquire(), DataFolderLock::Outcome::Acquired);
            QVERIFY(ReminderRun::programRunsOn(folder.path()));
        }
        QVERIFY(!ReminderRun::programRunsOn(folder.path()));

        // A crashed program's lock, its process long gone.
        QFile stale(DataFolderLock::lockPath(folder.path()));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        // The process id is above any that Linux gives out, so no such process exists. The host
        // name is this machine's, which matters because an id can only be looked up on the machine
        // it belongs to.
        stale.write("999999999\naurelo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        stale.close();
        QVERIFY(!ReminderRun::programRunsOn(folder.path()));
    }
};

QTEST_MAIN(TestReminderRun)
#include "tst_reminderrun.moc"
