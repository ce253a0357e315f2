/*
 * Checks what the home tab's view-model shows for a given journal and time. The tests fill a
 * JournalContext with entries, hand its mood journal and clock to a TodayViewModel and read the
 * result through the model's getters. Some build the model after recording, to check the first
 * calculation; others change the journal or advance the clock afterwards, to check that the model
 * follows. Slots ending in _data fill a table, and the slot of the same name runs once for each
 * row.
 */
#include "ui/app/Theme.h"
#include "ui/screens/today/TodayViewModel.h"
#include "journal/MoodTexts.h"
#include "support/JournalContext.h"

#include <QSignalSpy>
#include <QTest>

namespace {

struct Day
{
    // Counted back from the clock's today: 0 is today, 1 is yesterday, and a negative number is a
    // day still to come, as in the row with -1.
    int daysAgo;
    int score;
};

} // namespace

// QTest keeps table values by their meta-type, so a column of a custom list type has to be
// declared. The macro specialises a Qt template, so it must stand in the global namespace, outside
// the anonymous one that holds Day.
Q_DECLARE_METATYPE(QList<Day>)

// The home tab as the journal and the clock leave it.
class TestTodayViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // No row has an entry for today, because the test slot asserts that today is unrecorded before
    // it compares anything. Expected averages cover today and the six days before it; "–" stands
    // for no entries in that span.
    void journalStates_data()
    {
        QTest::addColumn<QList<Day>>("days");
        QTest::addColumn<int>("streak");
        QTest::addColumn<QString>("companion");
        QTest::addColumn<QString>("mood");
        QTest::addColumn<QString>("average");
        QTest::addColumn<QString>("milestone");

        QTest::newRow("empty journal") << QList<Day>{} << 0 << QString() << "happy" << "–"
                                       << QString();
        // An open today does not break the streak, which is then counted back from yesterday: days
        // 1, 2 and 3 give 3. The average is (5 + 5 + 8) / 3 = 6.0, and with milestone 3 already
        // reached the next is 7, hence 4 days to go.
        QTest::newRow("three days before today, today open")
            << QList<Day>{{1, 5}, {2, 5}, {3, 8}} << 3 << "Pibo已经陪你 3 天啦" << "good" << "6.0"
            << "再 4 天，达成 7 天里程碑";
        QTest::newRow("two days before today: still the plain face")
            << QList<Day>{{1, 5}, {2, 6}} << 2 << "Pibo已经陪你 2 天啦" << "happy" << "5.5"
            << "再 1 天，达成 3 天里程碑";
        // The sum 25 over 4 entries is exactly 6.25, which must read 6.3; rounding half to even
        // would give 6.2. The gap at day 2 ends the streak at 1. The face stays "happy" although
        // this average beats the 6.0 of the "good" row above, so a higher average alone does not
        // earn "good".
        QTest::newRow("six, six, six and seven: a tie goes up")
            << QList<Day>{{1, 6}, {3, 6}, {4, 6}, {6, 7}} << 1 << "Pibo已经陪你 1 天啦" << "happy"
            << "6.3" << "再 2 天，达成 3 天里程碑";
        QTest::newRow("seven days ago is outside the week")
            << QList<Day>{{7, 1}} << 0 << QString() << "happy" << "–" << QString();
        // Pulled, or stored by an older version: a day after today is not within the last seven.
        QTest::newRow("a future day counts in no figure")
            << QList<Day>{{-1, 9}} << 0 << QString() << "happy" << "–" << QString();
        // The streak looks further back than the average: the entry of day 7 lies outside the
        // week, yet without it the streak would be 6.
        QTest::newRow("streak on a milestone aims at the next")
            << QList<Day>{{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}} << 7
            << "Pibo已经陪你 7 天啦" << "good" << "7.0" << "再 7 天，达成 14 天里程碑";
    }

    void journalStates()
    {
        QFETCH(QList<Day>, days);
        JournalContext journal;
        for (const Day &day : days)
            journal.record(day.daysAgo, day.score);

        TodayViewModel model({journal.context.mood(), journal.context.clock()});
        QVERIFY(!model.recorded());
        QTEST(model.streak(), "streak");
        QTEST(model.companionLine(), "companion");
        QTEST(model.mascotMood(), "mood");
        QCOMPARE(model.mascotColor(), ThemeColors().brand); // unrecorded: the default colour
        QTEST(model.averageText(), "average");
        QTEST(model.milestoneLine(), "milestone");
    }

    void recordedTodayShowsItsScoreInItsColours()
    {
        JournalContext journal;
        journal.record(0, 2, QStringLiteral("加班到很晚"));
        TodayViewModel model({journal.context.mood(), journal.context.clock()});

        QVERIFY(model.recorded());
        QCOMPARE(model.score(), 2);
        QCOMPARE(model.scoreLabel(), QStringLiteral("很难过"));
        QCOMPARE(model.mascotMood(), QStringLiteral("sad"));
        QCOMPARE(model.mascotColor(), MoodTexts::MOOD_COLORS[0].main);
        QCOMPARE(model.scoreColor(), MoodTexts::MOOD_COLORS[0].main);
        QCOMPARE(model.note(), QStringLiteral("加班到很晚"));
        QCOMPARE(model.streak(), 1);
        // 2025-06-15 hashes to quote 19.
        QCOMPARE(model.quote(), QStringLiteral("「今天也要好好吃饭、好好睡觉呀。」"));
        QCOMPARE(model.greeting(), QStringLiteral("早上好"));
        QCOMPARE(model.dateText(), QStringLiteral("6月15日"));

        // Recording the same day again replaces its entry, so the earlier note must go along with
        // the score of 2. The model shows this without a call to refresh().
        journal.record(0, 9);
        QCOMPARE(model.note(), QString()); // an empty note shows no line
        QCOMPARE(model.mascotMood(), QStringLiteral("happy"));
    }

    void pastTheLastMilestoneThereIsNoLine()
    {
        JournalContext journal;
        // Days 0 to 364 make 365 consecutive entries. No milestone lies beyond that streak, so the
        // milestone line is empty while the companion line goes on counting.
        for (int daysAgo = 0; daysAgo < 365; ++daysAgo)
            journal.record(daysAgo, 6);
        TodayViewModel model({journal.context.mood(), journal.context.clock()});
        QCOMPARE(model.streak(), 365);
        QCOMPARE(model.milestoneLine(), QString());
        QCOMPARE(model.companionLine(), QStringLiteral("Pibo已经陪你 365 天啦"));
    }

    void followsEveryJournalChange()
    {
        JournalContext journal;
        TodayViewModel model({journal.context.mood(), journal.context.clock()});
        QSignalSpy changed(&model, &TodayViewModel::changed);

        journal.record(0, 8);
        QVERIFY(model.recorded());
        QCOMPARE(model.streak(), 1);
        QCOMPARE(model.averageText(), QStringLiteral("8.0"));

        journal.context.mood().remove(journal.day(0));
        QVERIFY(!model.recorded());
        QCOMPARE(model.streak(), 0);
        QCOMPARE(model.averageText(), QStringLiteral("–"));

        journal.context.mood().seedDemo();
        QVERIFY(model.recorded());
        QVERIFY(model.streak() >= 1);
        // One signal for each of the three changes: the record, the removal and the demo data.
        // Seeding must announce itself once, not once per entry.
        QCOMPARE(changed.count(), 3);
    }

    void beforeTheStoredJournalArrivesTodayIsOpen()
    {
        // Declared first so that it outlives the second context, which works on its storage, clock
        // and random source.
        JournalContext earlier;
        earlier.record(0, 7);
        earlier.record(1, 7);

        // A second start on the same storage: the view-model is made before hydration.
        AppContext restarted(earlier.storage, earlier.clock, earlier.random);
        TodayViewModel model({restarted.mood(), restarted.clock()});
        QVERIFY(!restarted.mood().hasHydrated());
        QVERIFY(!model.recorded());
        QCOMPARE(model.streak(), 0);

        // Hydration finishes only once the event loop runs, which the QTRY macro does while it
        // waits. The model must then have picked up both entries by itself, since nothing here
        // calls refresh().
        QTRY_VERIFY(restarted.mood().hasHydrated());
        QVERIFY(model.recorded());
        QCOMPARE(model.streak(), 2);
    }

    // With nothing else happening, the screen turns over by itself at midnight and when the
    // greeting changes.
    void refreshesItselfAtEachBoundary_data()
    {
        QTest::addColumn<QString>("start"); // 100 ms before the boundary
        QTest::addColumn<QString>("dateBefore");
        QTest::addColumn<QString>("greetingBefore");
        QTest::addColumn<QString>("dateAfter");
        QTest::addColumn<QString>("greetingAfter");
        QTest::addColumn<bool>("recordedAfter");
        // The one row where the date changes too: the entry belongs to 31 December, so after
        // midnight today is unrecorded again. In the other two rows the day stays the same and so
        // does its entry.
        QTest::newRow("midnight") << u"2025-12-31T23:59:00"_qs << u"12月31日"_qs << u"晚上好"_qs
                                  << u"1月1日"_qs << u"夜深了"_qs << false;
        QTest::newRow("six in the morning")
            << u"2025-06-15T05:59:00"_qs << u"6月15日"_qs << u"夜深了"_qs << u"6月15日"_qs
            << u"早上好"_qs << true;
        QTest::newRow("six in the evening")
            << u"2025-06-15T17:59:00"_qs << u"6月15日"_qs << u"下午好"_qs << u"6月15日"_qs
            << u"晚上好"_qs << true;
    }
    void refreshesItselfAtEachBoundary()
    {
        QFETCH(QString, start);
        JournalContext journal(qPrintable(start));
        journal.record(0, 6);
        // A whole minute before: the wait is the minute, not a polling step.
        {
            TodayViewModel early({journal.context.mood(), journal.context.clock()});
            // The wait runs to one millisecond past the boundary: 60,000 ms up to it, plus 1.
            QCOMPARE(early.boundaryInterval(), 60 * 1000 + 1);
        }
        // From 23:59:00 this leads to 23:59:59.900, so a model made now has to wait only about 100
        // ms of real time.
        journal.clock.advanceMSecs(59 * 1000 + 900);
        TodayViewModel model({journal.context.mood(), journal.context.clock()});
        QTEST(model.dateText(), "dateBefore");
        QTEST(model.greeting(), "greetingBefore");
        QVERIFY(model.recorded());

        // Puts the clock 100 ms past the boundary before the event loop runs again, so the model's
        // timer finds the new time when it fires.
        journal.clock.advanceMSecs(200);
        QFETCH(QString, greetingAfter);
        // The greeting is what the test waits for because it changes in all three rows, unlike the
        // date. The values after it are read once the refresh has happened.
        QTRY_COMPARE(model.greeting(), greetingAfter);
        QTEST(model.dateText(), "dateAfter");
        QTEST(model.recorded(), "recordedAfter");
    }

    // Far from any boundary it still looks again now and then: the clock may be set forward or
    // the machine wake from sleep.
    void theLongestWaitIsBounded()
    {
        JournalContext journal("2025-06-15T06:30:00");
        TodayViewModel model({journal.context.mood(), journal.context.clock()});
        // The cap replaces the distance to the next boundary, so the extra millisecond is not
        // added here.
        QCOMPARE(model.boundaryInterval(), 15 * 60 * 1000);
    }

    // The card leading to the report of the year just ending or ended, from 20 December to the
    // end of January, for a year with entries.
    void theYearsReportCard_data()
    {
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("year"); // 0: no card
        QTest::addColumn<QString>("hint");
        const QString ending = QStringLiteral("这一年快结束了，回头看看你的心情");
        const QString ended = QStringLiteral("新的一年开始了，回头看看走过的这一年");
        QTest::newRow("19 December")
            << QByteArray("2025-12-19T23:59:00") << u"2025-03-01"_qs << 0 << QString();
        QTest::newRow("20 December")
            << QByteArray("2025-12-20T00:00:00") << u"2025-03-01"_qs << 2025 << ending;
        QTest::newRow("31 December")
            << QByteArray("2025-12-31T23:00:00") << u"2025-03-01"_qs << 2025 << ending;
        QTest::newRow("1 January")
            << QByteArray("2026-01-01T00:10:00") << u"2025-03-01"_qs << 2025 << ended;
        QTest::newRow("31 January")
            << QByteArray("2026-01-31T23:59:00") << u"2025-12-31"_qs << 2025 << ended;
        QTest::newRow("1 February")
            << QByteArray("2026-02-01T00:00:00") << u"2025-03-01"_qs << 0 << QString();
        // In January the card is about the year before, here 2025. The only entry is from 2026, so
        // there is nothing to report on.
        QTest::newRow("a year without entries")
            << QByteArray("2026-01-10T09:00:00") << u"2026-01-02"_qs << 0 << QString();
    }
    void theYearsReportCard()
    {
        QFETCH(QByteArray, now);
        QFETCH(QString, entry);
        QFETCH(int, year);
        JournalContext journal(now.constData());
        // The entry is written by its date, because record() counts days back from the clock and
        // these rows need fixed dates in a particular year.
        journal.context.mood().upsert({entry, 6, QString(), {}});
        TodayViewModel model({journal.context.mood(), journal.context.clock()});
        QCOMPARE(model.reviewYear(), year);
        // Without a card, its title, hint and path are not compared, so the empty hints in the
        // table are only fillers.
        if (!year)
            return;
        QCOMPARE(model.reviewTitle(), QString::number(year) + u" 年的心情报告");
        QTEST(model.reviewHint(), "hint");
        QCOMPARE(model.reviewPath(), u"/report?year=" + QString::number(year));
    }

    void theDayMovesOnWithTheClock()
    {
        JournalContext journal("2025-06-15T23:59:00");
        journal.record(0, 6);
        TodayViewModel model({journal.context.mood(), journal.context.clock()});
        QCOMPARE(model.greeting(), QStringLiteral("晚上好"));
        QVERIFY(model.recorded());

        // From 23:59 to 00:01 on the next day. The event loop does not run in between, so the
        // model's timer cannot fire and the explicit refresh() has to bring the new day.
        journal.clock.advanceMSecs(2 * 60 * 1000);
        model.refresh(); // as when the tab shows again
        QCOMPARE(model.dateText(), QStringLiteral("6月16日"));
        QCOMPARE(model.greeting(), QStringLiteral("夜深了"));
        QVERIFY(!model.recorded());
        QCOMPARE(model.streak(), 1); // yesterday keeps the run alive
    }
};

// The class is declared in this source file, so the moc output has to be included below it;
// without that its meta-object code would be missing at link time.
QTEST_MAIN(TestTodayViewModel)
#include "tst_todayviewmodel.moc"
