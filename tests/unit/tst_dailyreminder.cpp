/*
 * Tests a once-a-day reminder against a clock set by hand and a fake notification service on a
 * private D-Bus. A test builds a Fixture, schedules an hour and minute, moves the clock and calls
 * tick() itself, so no real hours pass; where the reminder is due at once, its own timer does the
 * work. Notifications cross the bus asynchronously, so counts are read after waiting for the
 * reminded signal or for settled(). The set of recorded days is read through a callback and
 * decides whether a due reminder is shown.
 */
#include "desktop/DailyReminder.h"
#include "desktop/DesktopNotifications.h"
#include "support/FakeNotificationService.h"
#include "support/PrivateBus.h"
#include "support/TestSetup.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

// setTimeZone keeps the wall time and changes the zone it is read in: 21:00 with Asia/Shanghai is
// 13:00 UTC.
QDateTime local(const char *time, const char *zone)
{
    QDateTime at = QDateTime::fromString(QString::fromLatin1(time), Qt::ISODate);
    at.setTimeZone(QTimeZone(zone));
    return at;
}

// The task is taken by value so that the coroutine owns it while it waits. The answer is a
// reference and has to outlive the reply.
QCoro::Task<> keep(QCoro::Task<bool> task, std::optional<bool> &answer)
{
    answer = co_await std::move(task);
}

// A reminder on a fixed clock, its notifications going to a fake service on a private bus.
struct Fixture
{
    explicit Fixture(const char *now, const char *zone = "Asia/Shanghai")
        : clock(clockAt(now, zone))
    {
        // Kept for the tests to check, as a QVERIFY in the constructor would not stop the test
        // itself.
        serviceUp = service.registerOn(bus.connect(u"service"_qs));
    }

    // Declared first because the service and the client connect through it, and so destroyed after
    // both.
    PrivateBus bus;
    FakeNotificationService service;
    bool serviceUp = false;
    FixedClock clock;
    DesktopNotifications notifications{bus.connect(u"client"_qs)};
    QSet<QDate> recorded;

    // Once the service answers this call, every call sent before it has reached the service.
    bool settled()
    {
        // D-Bus keeps the order of messages between two connections. Without this wait, a count of
        // zero could just mean that a notification was still on its way.
        std::optional<bool> answered;
        keep(notifications.isAvailable(), answered);
        return QTest::qWaitFor([&] { return answered.has_value(); });
    }

    // Last, since it refers to the clock and the notifications above. The callback reads the set
    // at the time of the call, so a day inserted later counts without a new schedule().
    DailyReminder reminder{clock, notifications,
                           [this](QDate day) { return recorded.contains(day); }};
};

} // namespace

// The reminder while the program runs: when it is due, that it stays silent on a recorded day,
// and how it finds the next day.
class TestDailyReminder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void nextTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QByteArray>("next"); // local, in the same zone

        QTest::newRow("later today")
            << "Asia/Shanghai"_qba
            << "2025-06-15T20:59:59"_qba << 21 << 0 << "2025-06-15T21:00:00"_qba;
        // The exact second still counts as today; one second later, in the next row, it is
        // tomorrow.
        QTest::newRow("at the very time: now")
            << "Asia/Shanghai"_qba
            << "2025-06-15T21:00:00"_qba << 21 << 0 << "2025-06-15T21:00:00"_qba;
        QTest::newRow("passed: tomorrow")
            << "Asia/Shanghai"_qba
            << "2025-06-15T21:00:01"_qba << 21 << 0 << "2025-06-16T21:00:00"_qba;
        QTest::newRow("midnight") << "Asia/Shanghai"_qba
                                  << "2025-12-31T23:59:00"_qba << 0 << 0
                                  << "2026-01-01T00:00:00"_qba;
        QTest::newRow("23:59") << "Asia/Shanghai"_qba
                               << "2025-06-15T00:00:00"_qba << 23 << 59
                               << "2025-06-15T23:59:00"_qba;
        // Clocks in Berlin jump from 02:00 to 03:00 that night, so 02:30 does not exist. The
        // reminder comes at the first moment after the gap, not at 03:30.
        QTest::newRow("skipped by the spring change: just after it")
            << "Europe/Berlin"_qba
            << "2025-03-30T01:00:00"_qba << 2 << 30 << "2025-03-30T03:00:00"_qba;
        // That day has 25 hours. Counting 21 hours from midnight would land on 20:00 wall time.
        QTest::newRow("the wall time after the autumn change")
            << "Europe/Berlin"_qba
            << "2025-10-26T12:00:00"_qba << 21 << 0 << "2025-10-26T21:00:00"_qba;
    }
    void nextTime()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, now);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QByteArray, next);
        Fixture f(now.constData(), zone.constData());
        f.reminder.schedule(hour, minute);
        QVERIFY(f.reminder.isScheduled());
        QCOMPARE(f.reminder.nextTime(), local(next.constData(), zone.constData()).toUTC());
        // The timer does not sleep longer than kLongestWaitMs at a stretch. One second before the
        // time it is set to 1000 ms, and at the very time to 0.
        const qint64 left = f.clock.now().msecsTo(f.reminder.nextTime());
        QCOMPARE(f.reminder.timerInterval(),
                 int(std::min<qint64>(left, DailyReminder::kLongestWaitMs)));
    }

    // The timer itself: due at once, the reminder is shown with its text.
    void remindsAtTheTimeWithItsText()
    {
        Fixture f("2025-06-15T21:00:00");
        QVERIFY(f.serviceUp);
        QSignalSpy reminded(&f.reminder, &DailyReminder::reminded);
        f.reminder.schedule(21, 0);
        QVERIFY(reminded.wait());
        QCOMPARE(f.service.shown.size(), 1);
        QCOMPARE(f.service.shown.constFirst().summary, u"Aurelo"_qs);
        QCOMPARE(f.service.shown.constFirst().body, u"今天过得怎么样？花一分钟记下来吧"_qs);
        // The clock still shows 21:00:00, which schedule() takes as due now. After reminding, the
        // next time must move on a day, or the same evening would be reminded again and again.
        QCOMPARE(f.reminder.nextTime(), local("2025-06-16T21:00:00", "Asia/Shanghai").toUTC());
    }

    void silentBeforeTheTimeAndOnARecordedDay()
    {
        Fixture f("2025-06-15T20:00:00");
        QVERIFY(f.serviceUp);
        QSignalSpy reminded(&f.reminder, &DailyReminder::reminded);
        f.reminder.schedule(21, 0);
        f.reminder.tick(); // early: only sleeps on
        f.clock.setLocal(u"2025-06-15T20:59:59"_qs);
        f.reminder.tick();
        QCOMPARE(f.reminder.nextTime(), local("2025-06-15T21:00:00", "Asia/Shanghai").toUTC());

        f.recorded.insert(QDate(2025, 6, 15));
        f.clock.setLocal(u"2025-06-15T21:00:00"_qs);
        f.reminder.tick();
        // A silent day is used up like a reminded one.
        QCOMPARE(f.reminder.nextTime(), local("2025-06-16T21:00:00", "Asia/Shanghai").toUTC());
        QVERIFY(f.settled());
        QCOMPARE(f.service.shown.size(), 0);

        f.clock.setLocal(u"2025-06-16T21:00:00"_qs); // the next day has no entry yet
        f.reminder.tick();
        QVERIFY(reminded.wait());
        // Covers the whole test, so the earlier ticks emitted nothing.
        QCOMPARE(reminded.size(), 1);
        QCOMPARE(f.service.shown.size(), 1);
        QCOMPARE(f.reminder.nextTime(), local("2025-06-17T21:00:00", "Asia/Shanghai").toUTC());
    }

    // A day slept through is not reminded the next morning; a late wake the same day is.
    void afterASleep_data()
    {
        QTest::addColumn<QByteArray>("wake");
        QTest::addColumn<bool>("reminds");
        QTest::addColumn<QByteArray>("next");
        QTest::newRow("same evening")
            << "2025-06-15T23:30:00"_qba << true << "2025-06-16T21:00:00"_qba;
        QTest::newRow("next morning")
            << "2025-06-16T08:00:00"_qba << false << "2025-06-16T21:00:00"_qba;
        // At 22:00 on the 16th that day's time has passed as well, but the reminder that was due
        // belonged to the 15th. It is dropped, and the next is on the 17th.
        QTest::newRow("next night")
            << "2025-06-16T22:00:00"_qba << false << "2025-06-17T21:00:00"_qba;
    }
    void afterASleep()
    {
        QFETCH(QByteArray, wake);
        QFETCH(bool, reminds);
        QFETCH(QByteArray, next);
        Fixture f("2025-06-15T20:00:00");
        QVERIFY(f.serviceUp);
        QSignalSpy reminded(&f.reminder, &DailyReminder::reminded);
        f.reminder.schedule(21, 0);
        // The clock jumps past the due time as it does when a computer sleeps, and tick() stands
        // for the timer firing on waking.
        f.clock.setLocal(QString::fromLatin1(wake));
        f.reminder.tick();
        QCOMPARE(f.reminder.nextTime(), local(next.constData(), "Asia/Shanghai").toUTC());
        if (reminds)
            QVERIFY(reminded.wait());
        QVERIFY(f.settled());
        QCOMPARE(f.service.shown.size(), reminds ? 1 : 0);
    }

    void pressOpensTheRecordScreen()
    {
        Fixture f("2025-06-15T21:00:00");
        QVERIFY(f.serviceUp);
        QSignalSpy reminded(&f.reminder, &DailyReminder::reminded);
        QSignalSpy open(&f.reminder, &DailyReminder::openRecordRequested);
        f.reminder.schedule(21, 0);
        QVERIFY(reminded.wait());
        // The signal's first argument is the id the notification was given.
        const uint id = reminded.constFirst().constFirst().toUInt();

        f.service.dismiss(id + 1); // not ours
        f.service.invoke(id + 1, u"default"_qs);
        f.service.press(id);
        QVERIFY(open.wait());
        QCOMPARE(open.size(), 1);
    }

    // Cancelling leaves an invalid next time and a timer interval of -1. A tick that still comes
    // at the old time must not set the timer again.
    void cancelledStaysSilent()
    {
        Fixture f("2025-06-15T20:00:00");
        f.reminder.schedule(21, 0);
        f.reminder.cancel();
        QVERIFY(!f.reminder.isScheduled());
        QVERIFY(!f.reminder.nextTime().isValid());
        QCOMPARE(f.reminder.timerInterval(), -1);
        f.clock.setLocal(u"2025-06-15T21:00:00"_qs);
        f.reminder.tick();
        QCOMPARE(f.reminder.timerInterval(), -1);
    }
};

QTEST_MAIN(TestDailyReminder)
#include "tst_dailyreminder.moc"
