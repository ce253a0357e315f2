/*
 * Each test builds its own Journal over in-memory storage with a fixed clock, adds dated entries,
 * then builds a ReportViewModel from the mood store, the tag store and the clock, and compares its
 * figures with values worked out by hand. The clock decides which year is the current one, so
 * results do not depend on the day the tests run. Tests named with _data supply rows for the test
 * of the same name. Most models are built after the entries are in; one test adds an entry later
 * to see the model update.
 */
#include "ui/screens/report/ReportViewModel.h"
#include "base/RandomSource.h"
#include "journal/MoodTexts.h"
#include "program/AppContext.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A journal on a fixed day; the order of add() calls is the store order.
struct Journal
{
    // The default day makes 2025 the current year, so entries dated 2024 in the tests below belong
    // to an earlier one.
    explicit Journal(const char *now = "2025-06-15T09:30:00")
        : clock(clockAt(now))
    { }

    void add(const QString &date, int score, const QStringList &tags = {}, const QString &note = {})
    {
        // The entry takes the note before the tags, the reverse of the parameter order of add().
        context.mood().upsert({date, score, note, tags});
    }

    // Members are initialised in declaration order, so the three that context is built from must
    // stay above it.
    MemoryStorage storage;
    FixedClock clock;
    SeededRandom random{7};
    AppContext context{storage, clock, random};
};

} // namespace

// The yearly report's figures: the current year only, the rounded mean behind the colours and
// words, its ties and its tags.
class TestReportViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void earlierYearsOnlyShowTheEmptyState()
    {
        // Ten minutes into the new year, yesterday's entry already belongs to the year before. A
        // report over the last 365 days would wrongly count it.
        Journal journal("2026-01-01T00:10:00");
        journal.add(QStringLiteral("2025-12-31"), 9);
        ReportViewModel model(
            {journal.context.mood(), journal.context.tags(), journal.context.clock()});
        QVERIFY(!model.hasEntries());
        QCOMPARE(model.emptyTitle(), u"2026 年还没有记录");

        // The spy is attached after the model is built, so it counts only what the next add()
        // causes: one saved entry, one signal.
        QSignalSpy changed(&model, &ReportViewModel::figuresChanged);
        journal.add(QStringLiteral("2026-01-01"), 7);
        QCOMPARE(changed.count(), 1);
        QVERIFY(model.hasEntries());
        QCOMPARE(model.days(), 1);
    }

    // The switch goes only to years with entries, never past the current year; the path may
    // open on another year.
    void theYearSwitch_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("year");
        QTest::addColumn<QList<int>>("backwards"); // the years going back from there
        // From 2026 the first step back lands on 2024 and the second on 2021, because 2025, 2023
        // and 2022 hold no entries.
        QTest::newRow("the current year") << u"/report"_qs << 2026 << QList<int>{2024, 2021};
        QTest::newRow("a year by its path") << u"/report?year=2024"_qs << 2024 << QList<int>{2021};
        QTest::newRow("a later year reads as this one")
            << u"/report?year=2031"_qs << 2026 << QList<int>{2024, 2021};
        QTest::newRow("not a year") << u"/report?year=abc"_qs << 2026 << QList<int>{2024, 2021};
    }
    void theYearSwitch()
    {
        QFETCH(QString, path);
        QFETCH(QList<int>, backwards);
        Journal journal("2026-01-04T10:00:00");
        // The dates are out of order and 2024 appears twice, apart, so the switch has to sort the
        // years and visit each once. 2027 lies after the current year and must not become
        // reachable.
        for (const char *date :
             {"2026-01-02", "2026-01-03", "2024-02-29", "2021-07-01", "2024-12-31", "2027-01-01"})
            journal.add(QString::fromLatin1(date), 7);
        ReportViewModel model(
            {journal.context.mood(), journal.context.tags(), journal.context.clock()});
        model.setPath(path);
        QTEST(model.year(), "year");
        // Only the row that opens on 2024 has a later year to go to; the other three open on 2026.
        QCOMPARE(model.canGoForward(), model.year() != 2026);
        if (!model.canGoForward()) {
            model.goForward(); // nothing after the current year
            QCOMPARE(model.year(), 2026);
        }
        for (const int year : backwards) {
            QVERIFY(model.canGoBack());
            model.goBack();
            QCOMPARE(model.year(), year);
            QCOMPARE(model.yearTitle(), QString::number(year) + u" 年");
            QVERIFY(model.canGoForward());
        }
        // Whichever year the row opened on, the loop ends on 2021, the earliest. One more step
        // back must leave the year as it is.
        QVERIFY(!model.canGoBack());
        model.goBack();
        QCOMPARE(model.year(), backwards.last());
        QCOMPARE(model.days(), 1); // 2021 holds one day
        model.goForward();
        QCOMPARE(model.year(), 2024);
        QCOMPARE(model.days(), 2); // 29 February and 31 December
        model.goForward();
        QCOMPARE(model.year(), 2026);
        QCOMPARE(model.days(), 2); // the day after this year is not counted
    }

    void oneEntryOfFour()
    {
        Journal journal;
        // With a single entry, that day is at once the mean, the warmest day and the whole of the
        // best month.
        journal.add(QStringLiteral("2025-03-05"), 4, {}, QStringLiteral("有点累"));
        ReportViewModel model(
            {journal.context.mood(), journal.context.tags(), journal.context.clock()});
        QCOMPARE(model.days(), 1);
        QCOMPARE(model.mean(), u"4.0");
        // The palette entry is named by its index here, not looked up through scoreColor() as in
        // roundedMean(), so a change in how scores map to colours fails this test.
        QCOMPARE(model.meanSoftColor(), MoodTexts::MOOD_COLORS[1].soft);
        QCOMPARE(model.meanColor(), MoodTexts::MOOD_COLORS[1].main);
        QCOMPARE(model.meanLabel(), u"有点 down");
        QCOMPARE(model.mascotMood(), u"low");
        QCOMPARE(model.warmestDay().date, u"3月5日");
        QCOMPARE(model.warmestDay().note, u"有点累");
        QCOMPARE(model.bestMonth(), 3);
        QCOMPARE(model.bestMonthLine(), u"那个月平均 4.0 分");
        QVERIFY(model.tags().isEmpty());
    }

    // The rounded mean (halves up) picks mood and colours; the figure keeps its decimal.
    void roundedMean_data()
    {
        QTest::addColumn<QList<int>>("scores");
        QTest::addColumn<QString>("mean");
        QTest::addColumn<int>("rounded");
        // 13 / 2 = 6.5, which gives 7 for mood and colours.
        QTest::newRow("6.5 rounds up") << QList<int>{6, 7} << QStringLiteral("6.5") << 7;
        // 25 / 4 = 6.25 is a tie at the second decimal, so rounding halves to even would show 6.2.
        // The whole number is still 6.
        QTest::newRow("6.25 shows 6.3") << QList<int>{6, 6, 6, 7} << QStringLiteral("6.3") << 6;
        // 5 / 2 = 2.5 must give 3; rounding halves to even would give 2 and stay in the lowest
        // band.
        QTest::newRow("2.5 leaves the lowest band")
            << QList<int>{2, 3} << QStringLiteral("2.5") << 3;
    }
    void roundedMean()
    {
        QFETCH(QList<int>, scores);
        QFETCH(QString, mean);
        QFETCH(int, rounded);
        Journal journal;
        // Starting at day 10 keeps the day at two digits without padding, and gives each score a
        // date of its own. January has room for 22 scores this way.
        for (qsizetype i = 0; i < scores.size(); ++i)
            journal.add(QStringLiteral("2025-01-%1").arg(i + 10), scores[i]);
        ReportViewModel model(
            {journal.context.mood(), journal.context.tags(), journal.context.clock()});
        QCOMPARE(model.mean(), mean);
        // The expected words and colours come from MoodTexts for the rounded score, so these
        // checks test the rounding and not the wording.
        QCOMPARE(model.mascotMood(), MoodTexts::mascotMood(rounded));
        QCOMPARE(model.meanLabel(), MoodTexts::scoreLabel(rounded));
        QCOMPARE(model.meanColor(), MoodTexts::scoreColor(rounded).main);
        QCOMPARE(model.meanSoftColor(), MoodTexts::scoreColor(rounded).soft);
    }

    // The warmest day is the first in store order among equals; the best month the earliest,
    // whatever order the entries came in.
    void ties()
    {
        Journal journal;
        // May and February both average (9 + 5) / 2 = 7.0 and both hold a 9. The May day wins as
        // warmest because it was stored first, while February wins as the earlier month.
        journal.add(QStringLiteral("2025-05-20"), 9, {}, QStringLiteral("later, saved first"));
        journal.add(QStringLiteral("2025-02-03"), 9, {}, QStringLiteral("earlier"));
        journal.add(QStringLiteral("2025-05-21"), 5);
        journal.add(QStringLiteral("2025-02-04"), 5);
        // A 10 from last year would take both the warmest day and the best month if the year were
        // not filtered.
        journal.add(QStringLiteral("2024-08-01"), 10);
        ReportViewModel model(
            {journal.context.mood(), journal.context.tags(), journal.context.clock()});
        QCOMPARE(model.days(), 4);
        QCOMPARE(model.warmestDay().date, u"5月20日");
        QCOMPARE(model.bestMonth(), 2);
        QCOMPARE(model.bestMonthLine(), u"那个月平均 7.0 分");
    }

    // The three most used tags with their counts; a deleted tag still counts, as "标签".
    void topTagsAndDeletedOnes()
    {
        Journal journal;
        const Tag mine = journal.context.tags().addTag(QStringLiteral("猫"));
        const QString work = QStringLiteral("p_work");
        const QString sleep = QStringLiteral("p_sleep");
        // This year the added tag and p_work reach 3 each, p_sleep and p_food 1 each. Both ties go
        // to the tag met first in the entries, which leaves p_food out of the three.
        journal.add(QStringLiteral("2025-01-01"), 6, {sleep, mine.id});
        journal.add(QStringLiteral("2025-01-02"), 6, {work, mine.id});
        journal.add(QStringLiteral("2025-01-03"), 6, {work, mine.id, QStringLiteral("p_food")});
        journal.add(QStringLiteral("2025-01-04"), 6, {work});
        // Counted in, these three uses would lift p_sleep to 4 and to the top.
        journal.add(QStringLiteral("2024-12-31"), 6, {sleep, sleep, sleep});
        ReportViewModel model(
            {journal.context.mood(), journal.context.tags(), journal.context.clock()});
        const QStringList before = {QStringLiteral("猫 · 3 次"), QStringLiteral("工作 · 3 次"),
                                    QStringLiteral("睡眠 · 1 次")};
        QCOMPARE(model.tags(), before);

        // The entries keep the id of the removed tag, so the same model still counts it 3 times
        // and keeps it first; only its name is lost.
        journal.context.tags().removeTag(mine.id);
        QCOMPARE(model.tags().first(), u"标签 · 3 次");
    }
};

// The test class is defined in this source file, so the moc output has to be included after it.
QTEST_MAIN(TestReportViewModel)
#include "tst_reportviewmodel.moc"
