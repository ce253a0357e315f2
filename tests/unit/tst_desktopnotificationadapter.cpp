/*
 * Runs the notification adapter against a message bus of the test's own and checks its answers,
 * the reminder it keeps in memory and the unit files it writes. init makes a new bus before each
 * test and cleanup drops it, whereas the folder for unit files is shared by the whole run, so a
 * test that expects a file to be absent relies on earlier tests having cancelled their schedule.
 * The last test goes through a whole AppContext instead, to see stored settings turned into an
 * armed reminder.
 */
#include "desktop/DesktopNotificationAdapter.h"
#include "support/FakeNotificationService.h"
#include "support/JournalContext.h"
#include "support/KeepAnswer.h"
#include "support/PrivateBus.h"
#include "support/TestSetup.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// The notification adapter the profile screen talks to, on the desktop: the permission follows
// the notification service, and a schedule arms both the reminder in this process and the
// systemd timer.
class TestDesktopNotificationAdapter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_units;
    std::unique_ptr<PrivateBus> m_bus;

    // The program path has a space in it, so the scheduling test passes only while such a path is
    // accepted.
    [[nodiscard]] ReminderTimer timer() const
    {
        return ReminderTimer(m_units.path(), u"app.aurelo.test"_qs, u"/opt/Aurelo App/aurelo"_qs,
                             std::nullopt);
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }
    void init()
    {
        m_bus = std::make_unique<PrivateBus>();
        // A failure here makes Qt Test skip the test function, so no test runs without a working
        // bus.
        QVERIFY(m_bus->isUp());
    }
    void cleanup() { m_bus.reset(); }

    void permissionIsAServiceThatAnswers()
    {
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        DesktopNotificationAdapter adapter(clock, {}, m_bus->connect(u"client"_qs), timer());
        QCOMPARE(answerOf(adapter.ensureNotificationPermission()), std::optional(false));

        FakeNotificationService service;
        QVERIFY(service.registerOn(m_bus->connect(u"service"_qs)));
        // The same adapter now gives the other answer, so the first refusal must not be
        // remembered.
        QCOMPARE(answerOf(adapter.ensureNotificationPermission()), std::optional(true));
        QVERIFY(service.shown.isEmpty()); // asking shows nothing
    }

    void scheduleArmsBothAndCancelTakesBothAway()
    {
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        DesktopNotificationAdapter adapter(clock, {}, m_bus->connect(u"client"_qs), timer());
        QCOMPARE(answerOf(adapter.scheduleDailyReminder(7, 5)), std::optional(true));
        QVERIFY(adapter.reminder().isScheduled());
        // At 09:30 on the 15th, 07:05 has already passed, so the next reminder falls on the 16th.
        QCOMPARE(adapter.reminder().nextTime().toTimeZone(clock.timeZone()),
                 QDateTime(QDate(2025, 6, 16), QTime(7, 5), clock.timeZone()));
        QFile unit(adapter.timer().timerPath());
        QVERIFY(unit.open(QIODevice::ReadOnly));
        // Hour 7 and minute 5 must come out padded to two digits.
        QVERIFY(unit.readAll().contains("OnCalendar=*-*-* 07:05:00\n"));
        unit.close();

        bool cancelled = false;
        keep(adapter.cancelDailyReminder(), cancelled);
        // The cancellation may finish only after events have been processed, so the files are
        // looked at once the flag is set.
        QTRY_VERIFY(cancelled);
        QVERIFY(!adapter.reminder().isScheduled());
        QVERIFY(!QFile::exists(adapter.timer().timerPath()));
        QVERIFY(!QFile::exists(adapter.timer().servicePath()));
    }

    // A program no unit can start is not reminded of in this process alone either: the switch
    // must stay off.
    void aProgramNoTimerCanStartIsRefused()
    {
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        DesktopNotificationAdapter adapter(clock, {}, m_bus->connect(u"client"_qs),
                                           ReminderTimer(m_units.path(), u"app.aurelo.test"_qs,
                                                         u"/opt/\"Aurelo\"/aurelo"_qs,
                                                         std::nullopt));
        // The quotation marks in the program path are what differs from timer(), and they alone
        // turn the answer to false.
        QCOMPARE(answerOf(adapter.scheduleDailyReminder(7, 5)), std::optional(false));
        QVERIFY(!adapter.reminder().isScheduled());
        QVERIFY(!QFile::exists(adapter.timer().servicePath()));
    }

    // The program's own adapter knows the journal: a recorded today is not reminded.
    void theComposedAdapterAsksTheJournal()
    {
        JournalContext journal("2025-06-15T21:00:00");
        // The predicate is made before anything is recorded and asked again afterwards, so it has
        // to consult the journal at each call, not a copy taken here.
        const DailyReminder::RecordedOn recorded =
            DesktopNotificationAdapter::recordedIn(journal.context.mood());
        QVERIFY(!recorded(QDate(2025, 6, 15)));
        journal.record(0, 6);
        QVERIFY(recorded(QDate(2025, 6, 15)));
        QVERIFY(!recorded(QDate(2025, 6, 14)));
    }

    // A start that finds the reminder on goes on reminding.
    void aStartResumesAReminderThatIsOn_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void aStartResumesAReminderThatIsOn()
    {
        QFETCH(bool, on);
        MemoryStorage storage;
        {
            // This store only fills the storage and is gone before the context opens the same
            // storage, as if an earlier run had left the settings.
            SettingsStore settings(storage);
            settings.setReminderTime(22, 30);
            settings.setReminderEnabled(on);
        }
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        SeededRandom random(7);
        AppContext context(storage, clock, random);
        // Settings load asynchronously; before that the reminder's state says nothing about the
        // stored switch.
        QTRY_VERIFY(context.settings().hasHydrated());
        QCOMPARE(context.notifications().reminder().isScheduled(), on);
        // 22:30 is still ahead of 09:30, so the reminder is due the same day.
        if (on)
            QCOMPARE(context.notifications().reminder().nextTime().toTimeZone(clock.timeZone()),
                     QDateTime(QDate(2025, 6, 15), QTime(22, 30), clock.timeZone()));
    }
};

QTEST_MAIN(TestDesktopNotificationAdapter)
#include "tst_desktopnotificationadapter.moc"
