/*
 * Checks the mood statistics (streaks, averages, score counts, extremes, calendar and pixel
 * layouts, trends and tag rankings) against small journals built in memory. A typical slot builds
 * its entries with the helpers, passes them to one calculation and compares the whole result with
 * a literal. The day or year is a parameter of the calculations that need one, so the expected
 * values do not depend on when the tests run. A slot ending in _data supplies rows to the slot of
 * the same name, which fetches them by column name, so a renamed column must change in both. The
 * class has no fields, so no slot relies on another's journal.
 */
#include "journal/DateKeys.h"
#include "journal/MoodJournal.h"
#include "journal/MoodStatistics.h"
#include "support/TestSetup.h"

#include <QTest>

#include <numeric>
#include <vector>

using namespace MoodStatistics;

namespace {

// The id is derived from the date alone, so two entries of one day get the same id. A test that
// must tell such entries apart has to build them itself, as extremesOfAYear does.
MoodEntry entry(const QString &date, int score, const QStringList &tags = {})
{
    return MoodEntry(u"id-" + date, date, score, {}, tags, {}, {});
}

// Entries go in in the given order, which is the journal's map order.
MoodJournal journalOf(const QList<MoodEntry> &entries)
{
    MoodJournal journal;
    // Key and entry take the same date. Two entries of one day would land on one key, so lists
    // that repeat a date are passed to the calculations as plain vectors instead.
    for (const MoodEntry &e : entries)
        journal.put(e.entryDate(), e);
    return journal;
}

// A negative count gives a day after today: with 5 March 2025, -2 is "2025-03-07". The streak rows
// use this for future entries.
QString daysBefore(QDate today, int days)
{
    return DateKeys::toKey(today.addDays(-days));
}

// Keeps the order of the counts, so comparing the ids checks the ranking as well as the contents.
QStringList tagIdsOf(const QList<TagCount> &counts)
{
    QStringList ids;
    for (const TagCount &c : counts)
        ids.append(c.tagId);
    return ids;
}

// Runs parallel to tagIdsOf: position i in both lists comes from the same TagCount.
QList<int> countsOf(const QList<TagCount> &counts)
{
    QList<int> values;
    for (const TagCount &c : counts)
        values.append(c.count);
    return values;
}

} // namespace

class TestStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void emptyJournalHasNoValues()
    {
        const MoodJournal journal;
        const QDate today(2025, 3, 5);
        QCOMPARE(computeStreak(journal, today), 0);
        // With nothing to average the result is an empty optional, not 0, which could be mistaken
        // for a real mean.
        QVERIFY(!average(journal.entries()));
        QVERIFY(!weekAverage(journal.entries(), today));
        QCOMPARE(distribution(journal.entries()), (std::array<int, 11>{}));
        for (const auto &month : monthlyTrend(journal, 2025))
            QVERIFY(!month);
        QVERIFY(topTags(journal.entries(), 5).isEmpty());
        const Extremes ex = extremes(journal.entries(), 2025);
        QVERIFY(ex.highlights.isEmpty() && ex.lows.isEmpty());
        const TagCorrelation tc = tagCorrelation(journal.entries(), 5);
        QVERIFY(tc.high.isEmpty() && tc.low.isEmpty());
    }

    void streak_data()
    {
        QTest::addColumn<QDate>("today");
        // Offsets back from today: 0 is today, 1 yesterday, and negative numbers lie in the
        // future.
        QTest::addColumn<QList<int>>("daysAgo");
        QTest::addColumn<int>("streak");
        const QDate today(2025, 3, 5);
        QTest::newRow("today and two before") << today << QList<int>{0, 1, 2} << 3;
        // Today has no entry, yet the run ending yesterday still counts, here 4 and 3 March.
        QTest::newRow("yesterday and day before") << today << QList<int>{1, 2} << 2;
        // With both today and yesterday unrecorded the run is already broken, so the entry of 3
        // March counts for nothing.
        QTest::newRow("only two days ago") << today << QList<int>{2} << 0;
        // Counting stops at the first gap: 4 March is missing, so 3 and 2 March are not reached
        // and only today counts.
        QTest::newRow("today after a gap") << today << QList<int>{0, 2, 3} << 1;
        // The run is 2 March, 1 March, 28 February and 27 February, since 2025 has no 29 February.
        QTest::newRow("across February end") << QDate(2025, 3, 2) << QList<int>{0, 1, 2, 3} << 4;
        QTest::newRow("across New Year") << QDate(2025, 1, 1) << QList<int>{1, 2, 3} << 3;
        // In 2024 the day before 1 March is 29 February; treating it as the 28th would see a gap
        // or lose a day.
        QTest::newRow("across a leap day") << QDate(2024, 3, 1) << QList<int>{0, 1, 2} << 3;
        // 30 April is missing while 29 and 28 April are recorded. Crossing into a new month must
        // not hide the gap.
        QTest::newRow("a missed last day of a month")
            << QDate(2025, 5, 1) << QList<int>{0, 2, 3} << 1;
        // The mirror case: 1 May is missing and 30 and 29 April are recorded, so only 2 May
        // counts.
        QTest::newRow("a missed first day of a month")
            << QDate(2025, 5, 2) << QList<int>{0, 2, 3} << 1;
        // Entries exist for 7, 6, 5 and 4 March, and only the last two belong to the streak.
        QTest::newRow("days after today neither count nor break it")
            << today << QList<int>{-2, -1, 0, 1} << 2;
        // Tomorrow's entry does not stand in for today's: the count still starts at yesterday and
        // finds 4 and 3 March.
        QTest::newRow("days after an unrecorded today") << today << QList<int>{-1, 1, 2} << 2;
        QTest::newRow("only days after today") << today << QList<int>{-3, -1} << 0;
        // The offsets 0 to 3 form the run whatever order they were put in; 5 lies beyond the gap
        // at 4. Neighbours in the journal's order therefore cannot be taken for neighbouring days.
        QTest::newRow("added out of order") << today << QList<int>{2, 0, 3, 1, 5} << 4;
    }
    void streak()
    {
        QFETCH(QDate, today);
        QFETCH(QList<int>, daysAgo);
        QFETCH(int, streak);
        MoodJournal journal;
        for (const int days : daysAgo)
            journal.put(daysBefore(today, days), entry(daysBefore(today, days), 5));
        QCOMPARE(computeStreak(journal, today), streak);
    }

    // An unrecorded today keeps yesterday's streak alive until midnight, then it is gone.
    void streakLastsUntilTheDayIsOver()
    {
        FixedClock clock = clockAt("2025-03-05T00:00:00", "Asia/Shanghai");
        const MoodJournal journal = journalOf({entry(QStringLiteral("2025-03-04"), 6),
                                               entry(QStringLiteral("2025-03-03"), 6),
                                               entry(QStringLiteral("2025-03-02"), 6)});
        QCOMPARE(computeStreak(journal, clock.today()), 3);
        clock.setLocal(QStringLiteral("2025-03-05T23:59:59"));
        QCOMPARE(computeStreak(journal, clock.today()), 3);
        // Today becomes 6 March, so the unrecorded 5 March is now yesterday and a real gap. The
        // journal is unchanged; only the date passed in ends the streak.
        clock.advanceDays(1);
        QCOMPARE(computeStreak(journal, clock.today()), 0);
    }

    void longStreak()
    {
        const QDate today(2025, 3, 5);
        MoodJournal journal;
        // One entry a day for 36500 days, put in oldest first, so the run spans many month ends
        // and leap days.
        journal.reserve(36500);
        for (int days = 36499; days >= 0; --days)
            journal.put(daysBefore(today, days), entry(daysBefore(today, days), days % 10 + 1));
        QCOMPARE(computeStreak(journal, today), 36500);
        const auto counts = distribution(journal.entries());
        // The scores cycle through 1 to 10, so each falls on 36500 / 10 = 3650 days. The total
        // shows that no entry was dropped or counted twice.
        QCOMPARE(std::accumulate(counts.begin(), counts.end(), 0), 36500);
        QCOMPARE(counts[1], 3650);
    }

    void averageOfAnyList()
    {
        // The mean is over entries, not days: the two of 1 March both count, giving (2 + 5 + 9) /
        // 3. The dates are neither ordered nor limited to one year.
        const std::vector<MoodEntry> list = {entry(QStringLiteral("2025-03-01"), 2),
                                             entry(QStringLiteral("2025-03-01"), 5),
                                             entry(QStringLiteral("2024-01-01"), 9)};
        QCOMPARE(average(list), std::optional<double>(16.0 / 3.0));
    }

    void weekAverageWindow_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QList<MoodEntry>>("entries");
        QTest::addColumn<double>("mean"); // negative: none
        const QDate today(2025, 3, 10);
        // The window is today and the six days before it, 4 to 10 March. That gives (8 + 4) / 2 =
        // 6; letting 3 March in would give 13 / 3.
        QTest::newRow("six days ago in, seven out")
            << today
            << QList<MoodEntry>{entry(QStringLiteral("2025-03-04"), 8),
                                entry(QStringLiteral("2025-03-03"), 1),
                                entry(QStringLiteral("2025-03-10"), 4)}
            << 6.0;
        // A day after today (a pulled or older entry) is not within the last seven.
        QTest::newRow("later dates do not count")
            << today
            << QList<MoodEntry>{entry(QStringLiteral("2025-03-12"), 9),
                                entry(QStringLiteral("2030-01-01"), 10),
                                entry(QStringLiteral("2025-03-09"), 4)}
            << 4.0;
        QTest::newRow("only later dates")
            << today << QList<MoodEntry>{entry(QStringLiteral("9999-12-31"), 7)} << -1.0;
        // Six days before 3 January 2025 is 28 December 2024, so the 3 counts and the 10 of the
        // 27th does not.
        QTest::newRow("across New Year")
            << QDate(2025, 1, 3)
            << QList<MoodEntry>{entry(QStringLiteral("2024-12-28"), 3),
                                entry(QStringLiteral("2024-12-27"), 10)}
            << 3.0;
        QTest::newRow("only older entries")
            << today << QList<MoodEntry>{entry(QStringLiteral("2025-02-01"), 7)} << -1.0;
    }
    void weekAverageWindow()
    {
        QFETCH(QDate, today);
        QFETCH(QList<MoodEntry>, entries);
        QFETCH(double, mean);
        const MoodJournal journal = journalOf(entries);
        const std::optional<double> result = MoodStatistics::weekAverage(journal.entries(), today);
        // A negative mean can mark "no value" because the scores in these rows are all positive.
        if (mean < 0)
            QVERIFY(!result);
        else
            QCOMPARE(result, std::optional<double>(mean));
    }

    void distributionCountsOnlyValidScores()
    {
        const std::vector<MoodEntry> list = {
            entry(QStringLiteral("2025-03-01"), 0),  entry(QStringLiteral("2025-03-02"), 1),
            entry(QStringLiteral("2025-03-03"), 5),  entry(QStringLiteral("2025-03-04"), 5),
            entry(QStringLiteral("2025-03-05"), 10), entry(QStringLiteral("2025-03-06"), 11),
            entry(QStringLiteral("2025-03-07"), -3)};
        // The index is the score itself, so slot 0 stays 0 although the list has an entry scored
        // 0. The scores 0, 11 and -3 are left out; 11 and -3 would also index outside the eleven
        // slots.
        QCOMPARE(distribution(list), (std::array<int, 11>{0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 1}));
    }

    void extremesOfAYear()
    {
        // Gives each entry its own id, because entry() would name both entries of 1 February alike
        // and their order could not be seen.
        auto withId = [](const char *date, int score, const char *id) {
            return MoodEntry(QString::fromLatin1(id), QString::fromLatin1(date), score, {}, {}, {},
                             {});
        };
        // A plain list, so two entries may share a date; they keep their order.
        const std::vector<MoodEntry> list = {
            withId("2025-02-01", 9, "feb"),      withId("2024-12-31", 10, "last-year"),
            withId("2025-11-30", 10, "nov"),     withId("2025-02-01", 10, "feb-again"),
            withId("2025-06-01", 8, "eight"),    withId("2025-06-02", 3, "three"),
            withId("2025-01-15", 2, "jan-low"),  withId("2025-07-01", 1, "jul-low"),
            withId("2026-01-01", 1, "next-year")};
        // Of the 2025 entries, 9 and 10 are highlights and 1 and 2 are lows, while 8 and 3 are
        // neither.
        const Extremes ex = extremes(list, 2025);
        QStringList high;
        for (const MoodEntry &e : ex.highlights)
            high.append(e.id());
        QStringList low;
        for (const MoodEntry &e : ex.lows)
            low.append(e.id());
        // The latest date comes first, whatever the score. For the shared 1 February the list
        // order holds, so "feb" with 9 stays ahead of "feb-again" with 10.
        QCOMPARE(high, (QStringList{QStringLiteral("nov"), QStringLiteral("feb"),
                                    QStringLiteral("feb-again")}));
        QCOMPARE(low, (QStringList{QStringLiteral("jul-low"), QStringLiteral("jan-low")}));
    }

    void monthCalendarLayout_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // Blank cells before the 1st, in weeks that start on Sunday. 1 February 2024 is a
        // Thursday, so Sunday to Wednesday leave 4.
        QTest::addColumn<int>("blanks");
        QTest::addColumn<int>("days");
        QTest::newRow("June 2025 starts on Sunday") << 2025 << 6 << 0 << 30;
        QTest::newRow("leap February") << 2024 << 2 << 4 << 29;
        QTest::newRow("March 2025 starts on Saturday") << 2025 << 3 << 6 << 31;
        QTest::newRow("February 2015, four full weeks") << 2015 << 2 << 0 << 28;
    }
    void monthCalendarLayout()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, blanks);
        QFETCH(int, days);
        const QString tenth = DateKeys::toKey(QDate(year, month, 10));
        const MoodJournal journal = journalOf({entry(tenth, 7)});
        const QList<CalendarCell> cells = MoodStatistics::monthCalendar(journal, year, month);
        // The last week is not padded: March 2025 gives 6 + 31 = 37 cells, not a multiple of 7.
        QCOMPARE(cells.size(), blanks + days);
        for (int i = 0; i < blanks; ++i)
            QCOMPARE(cells[i], CalendarCell{});
        for (int day = 1; day <= days; ++day) {
            // The 1st sits right after the blanks, so the 10th of March 2025 is cells[6 + 10 - 1],
            // or cells[15].
            const CalendarCell &cell = cells[blanks + day - 1];
            QCOMPARE(cell.date, std::optional<QString>(DateKeys::toKey(QDate(year, month, day))));
            QCOMPARE(cell.score, day == 10 ? std::optional<int>(7) : std::nullopt);
        }
    }

    void yearPixelStates_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<PixelState>("state");
        QTest::addColumn<int>("score");
        QTest::newRow("Feb 27") << 2025 << 2 << 27 << PixelState::Empty << 0;
        QTest::newRow("Feb 28 scored") << 2025 << 2 << 28 << PixelState::Scored << 3;
        // The journal does hold 29 February 2024; it must not show up in 2025, where that day does
        // not exist.
        QTest::newRow("Feb 29 absent") << 2025 << 2 << 29 << PixelState::Absent << 0;
        QTest::newRow("Feb 31 absent") << 2025 << 2 << 31 << PixelState::Absent << 0;
        QTest::newRow("Apr 30") << 2025 << 4 << 30 << PixelState::Empty << 0;
        QTest::newRow("Apr 31 absent") << 2025 << 4 << 31 << PixelState::Absent << 0;
        QTest::newRow("Jan 31") << 2025 << 1 << 31 << PixelState::Empty << 0;
        QTest::newRow("Dec 31 scored") << 2025 << 12 << 31 << PixelState::Scored << 10;
        QTest::newRow("leap Feb 29 scored") << 2024 << 2 << 29 << PixelState::Scored << 6;
        QTest::newRow("leap Feb 30 absent") << 2024 << 2 << 30 << PixelState::Absent << 0;
        // 28 February is scored in 2025 only, so in 2024 the day exists but is Empty.
        QTest::newRow("other year not shown") << 2024 << 2 << 28 << PixelState::Empty << 0;
    }
    void yearPixelStates()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(PixelState, state);
        QFETCH(int, score);
        const MoodJournal journal = journalOf({entry(QStringLiteral("2025-02-28"), 3),
                                               entry(QStringLiteral("2025-12-31"), 10),
                                               entry(QStringLiteral("2024-02-29"), 6)});
        // Months and days count from 1 and the grid from 0. Rows run on to day 31 even in short
        // months, which is why 31 February can be looked up and answers Absent.
        const Pixel pixel =
            MoodStatistics::yearPixels(journal, year)[size_t(month - 1)][size_t(day - 1)];
        QCOMPARE(pixel.state, state);
        // The 0 in the other rows only fills the column; the score is compared for Scored pixels
        // alone.
        if (state == PixelState::Scored)
            QCOMPARE(pixel.score, score);
    }

    void monthlyTrendOfAYear()
    {
        const MoodJournal journal = journalOf(
            {entry(QStringLiteral("2025-01-05"), 4), entry(QStringLiteral("2024-01-10"), 1),
             entry(QStringLiteral("2025-03-31"), 9), entry(QStringLiteral("2025-01-20"), 7),
             entry(QStringLiteral("2025-12-01"), 2), entry(QStringLiteral("2026-03-01"), 1)});
        // Index 0 is January, with (4 + 7) / 2 = 5.5. Months without entries stay empty rather
        // than 0, and the entries of January 2024 and March 2026 must not leak into the same
        // months of 2025.
        std::array<std::optional<double>, 12> expected;
        expected[0] = 5.5;
        expected[2] = 9.0;
        expected[11] = 2.0;
        QCOMPARE(monthlyTrend(journal, 2025), expected);
    }

    void recentDaysWindow_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<RecentDay>>("days");
        const auto day = [](const char *date, const char *letter, std::optional<int> score) {
            return RecentDay{QString::fromLatin1(date), QString::fromUtf8(letter), score};
        };
        // Oldest day first and today last, with today counted among the n. The 7 days start on 27
        // February, so the 9 of 26 February falls just outside, and unrecorded days keep their
        // place without a score.
        QTest::newRow("a week") << 7
                                << QList<RecentDay>{day("2025-02-27", "四", 6),
                                                    day("2025-02-28", "五", std::nullopt),
                                                    day("2025-03-01", "六", std::nullopt),
                                                    day("2025-03-02", "日", std::nullopt),
                                                    day("2025-03-03", "一", 2),
                                                    day("2025-03-04", "二", std::nullopt),
                                                    day("2025-03-05", "三", 8)};
        QTest::newRow("today only") << 1 << QList<RecentDay>{day("2025-03-05", "三", 8)};
        QTest::newRow("none") << 0 << QList<RecentDay>{};
    }
    void recentDaysWindow()
    {
        QFETCH(int, n);
        QFETCH(QList<RecentDay>, days);
        const MoodJournal journal = journalOf(
            {entry(QStringLiteral("2025-03-05"), 8), entry(QStringLiteral("2025-02-26"), 9),
             entry(QStringLiteral("2025-03-03"), 2), entry(QStringLiteral("2025-02-27"), 6)});
        QCOMPARE(MoodStatistics::recentDays(journal, n, QDate(2025, 3, 5)), days);
    }

    void topTagsOrder_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QList<int>>("counts");
        // Map order b, a, c, d; ties keep it even though the dates run the other way.
        QTest::newRow("all") << 10
                             << QStringList{QStringLiteral("a"), QStringLiteral("c"),
                                            QStringLiteral("b"), QStringLiteral("d")}
                             << QList<int>{2, 2, 1, 1};
        // The cut comes after the ranking: b and d both have 1, and b stays because it was met
        // first.
        QTest::newRow("cut to limit")
            << 3 << QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}
            << QList<int>{2, 2, 1};
        QTest::newRow("zero") << 0 << QStringList{} << QList<int>{};
    }
    void topTagsOrder()
    {
        QFETCH(int, limit);
        QFETCH(QStringList, ids);
        QFETCH(QList<int>, counts);
        const MoodJournal journal = journalOf(
            {entry(QStringLiteral("2025-03-03"), 5, {QStringLiteral("b"), QStringLiteral("a")}),
             entry(QStringLiteral("2025-03-02"), 5, {QStringLiteral("a"), QStringLiteral("c")}),
             entry(QStringLiteral("2025-03-01"), 5, {QStringLiteral("c"), QStringLiteral("d")})});
        const QList<TagCount> top = MoodStatistics::topTags(journal.entries(), limit);
        QCOMPARE(tagIdsOf(top), ids);
        QCOMPARE(countsOf(top), counts);
    }

    // A tag id counts as the text it is, a leading U+FEFF included: "\ufeffa" is not "a".
    void tagIdsKeepEveryCharacter_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFFa");
        QTest::newRow("U+FEFF alone") << QStringLiteral("\uFEFF");
        QTest::newRow("U+FEFF twice") << QStringLiteral("\uFEFF\uFEFFa");
        QTest::newRow("U+FEFF after the first character") << QStringLiteral("a\uFEFF");
        QTest::newRow("Chinese") << QStringLiteral("咖啡");
    }
    void tagIdsKeepEveryCharacter()
    {
        QFETCH(QString, id);
        const QString a = QStringLiteral("a");
        const MoodJournal journal = journalOf({entry(QStringLiteral("2025-03-01"), 8, {id, a}),
                                               entry(QStringLiteral("2025-03-02"), 8, {id})});
        for (const QList<TagCount> &counted :
             {topTags(journal.entries(), 5), tagCorrelation(journal.entries(), 5).high}) {
            QCOMPARE(tagIdsOf(counted), (QStringList{id, a}));
            QCOMPARE(countsOf(counted), (QList<int>{2, 1}));
        }
    }

    void tagCorrelationSplitsGoodAndBadDays()
    {
        const QString x = QStringLiteral("x");
        const QString y = QStringLiteral("y");
        const QString z = QStringLiteral("z");
        const MoodJournal journal = journalOf({entry(QStringLiteral("2025-03-01"), 7, {x}),
                                               entry(QStringLiteral("2025-03-02"), 4, {y}),
                                               entry(QStringLiteral("2025-03-03"), 5, {z}),
                                               entry(QStringLiteral("2025-03-04"), 6, {z}),
                                               entry(QStringLiteral("2025-03-05"), 10, {y, x}),
                                               entry(QStringLiteral("2025-03-06"), 1, {y})});
        // Scores from 7 up count as high and from 4 down as low. Tag z, only on days of 5 and 6,
        // appears in neither list, while y appears in both: once for the 10, twice for the 4 and
        // the 1.
        const TagCorrelation tc = tagCorrelation(journal.entries(), 5);
        QCOMPARE(tc.high, (QList<TagCount>{{x, 2}, {y, 1}}));
        QCOMPARE(tc.low, (QList<TagCount>{{y, 2}}));
    }
};

// Runs the slots under a QCoreApplication, with no GUI. The moc include has to follow the class,
// because Q_OBJECT is used in a source file rather than a header.
QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
