/*
 * Checks the figures behind the analysis tab without any QML: a test fills a Journal on a fixed
 * day, asks it for the view model and compares what the week, month, year and tag sections report.
 * The model is built on first request and then kept, so entries added earlier are there from the
 * start and later ones must reach it through the store's signals. Moving the clock is different:
 * the tests follow it with recompute() or a change of period before they read again. Signal spies
 * check, beside the values, how often a change is announced. Many entries lie just outside a span,
 * so that an edge wrong by one day alters the result.
 */
#include "ui/screens/analysis/AnalysisViewModel.h"
#include "ui/app/Theme.h"
#include "ui/screens/analysis/YearPixels.h"
#include "base/RandomSource.h"
#include "journal/DateKeys.h"
#include "journal/MoodTexts.h"
#include "program/AppContext.h"
#include "support/AccountTestContext.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A journal on a fixed day (Sunday 2025-06-15 unless told otherwise), filled entry by entry:
// the order of add() calls is the store order.
struct Journal
{
    // Only the clock depends on the arguments; the other members use their initialisers below. The
    // zone matters for the tests around daylight saving changes.
    explicit Journal(const char *now = "2025-06-15T09:30:00", const char *zone = "Asia/Shanghai")
        : clock(clockAt(now, zone))
    { }

    void add(const QString &date, int score, const QStringList &tags = {}, const QString &note = {})
    {
        // The entry takes its note before its tags, the reverse of this method's parameters. A
        // second entry for a date replaces the first.
        context.mood().upsert({date, score, note, tags});
    }
    // Builds the model once and returns that same object from then on, so references and spies
    // taken from it stay good for the life of the Journal.
    AnalysisViewModel &model()
    {
        if (!viewModel)
            viewModel = std::make_unique<AnalysisViewModel>(
                AnalysisViewModel::Stores{context.mood(), context.tags(), context.auth(), context.clock()});
        return *viewModel;
    }

    // The order of the members matters: they are built from top to bottom, so storage, clock and
    // random exist before the context that is given them. Destruction runs the other way, and the
    // view model goes before the stores it was built on.
    MemoryStorage storage;
    FixedClock clock;
    SeededRandom random{7};
    AppContext context{storage, clock, random};
    std::unique_ptr<AnalysisViewModel> viewModel;
};

QColor moodMain(int score)
{
    return MoodTexts::scoreColor(score).main;
}

// The days with an entry in the shown span, as the period's own section counts them.
int recordedInSpan(AnalysisViewModel &model)
{
    // The week section keeps its own count; for the other two periods it is taken from what they
    // draw.
    if (model.period() == u"week")
        return model.week()->recordedDays();
    int days = 0;
    if (model.period() == u"month") {
        // Blank cells and days without an entry have no score above 0 and add nothing.
        for (const MonthCell &cell : model.month()->cells())
            days += cell.score > 0 ? 1 : 0;
        return days;
    }
    // Relies on YearPixels::kNone and kAbsent not being above 0, so that only real scores count.
    for (const int pixel : model.year()->pixels())
        days += pixel > 0 ? 1 : 0;
    return days;
}

} // namespace

// The analysis tab's figures: which entries each section takes, its ties, its means and its
// empty states, and that they follow the stores.
class TestAnalysisViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void periodStartsAtMonthAndTakesOnlyTheThree()
    {
        Journal journal;
        AnalysisViewModel &model = journal.model();
        QCOMPARE(model.period(), u"month");
        QSignalSpy changed(&model, &AnalysisViewModel::periodChanged);
        model.setPeriod(QStringLiteral("week"));
        QCOMPARE(model.period(), u"week");
        // An unknown name and an empty one are ignored: the period stays at week and the spy still
        // holds the single change from month.
        model.setPeriod(QStringLiteral("day"));
        model.setPeriod(QString());
        QCOMPARE(model.period(), u"week");
        QCOMPARE(changed.count(), 1);
    }

    void emptyJournalThenDemoData()
    {
        Journal journal;
        AnalysisViewModel &model = journal.model();
        QVERIFY(!model.hasEntries());
        // No entries is below five too, but then the empty card makes the offer and the link stays
        // hidden.
        QVERIFY(!model.showDemoLink());
        QCOMPARE(model.week()->mean(), u"–");
        QCOMPARE(model.month()->meanText(), u"均分 –");

        QSignalSpy entries(&model, &AnalysisViewModel::entryCountChanged);
        model.seedDemo();
        // Nobody is signed in, so the seeding runs without a question, and its many days are
        // announced as one change.
        QCOMPARE(entries.count(), 1);
        QVERIFY(model.hasEntries());
        QVERIFY(!model.showDemoLink());
        QVERIFY(model.week()->recordedDays() > 0);
        QVERIFY(model.month()->meanText() != u"均分 –");
    }

    // Signed in, demo data goes to the cloud copy: it waits for a yes. Either way the notice
    // takes back what the seeding made, in one change, and leaves a day recorded over since.
    void demoDataAsksWhenSignedInAndCanBeUndone_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out") << false;
        QTest::newRow("signed in") << true;
    }
    void demoDataAsksWhenSignedInAndCanBeUndone()
    {
        QFETCH(bool, signedIn);
        AccountTestContext world;
        if (signedIn)
            world.signIn();
        // A day of the user's own, recorded before the seeding. It has to survive the undo and
        // must not be counted in the notice.
        world.context.mood().upsert({QStringLiteral("2025-06-01"), 4, QStringLiteral("我的"), {}});
        AnalysisViewModel model({world.context.mood(), world.context.tags(),
                                 world.context.auth(), world.context.clock()});
        DialogQueue &dialogs = *model.dialogs();
        QSignalSpy asked(&dialogs, &DialogQueue::requested);
        QSignalSpy noticed(&model, &AnalysisViewModel::demoNoticeChanged);

        model.seedDemo();
        if (signedIn) {
            QCOMPARE(asked.size(), 1);
            QCOMPARE(dialogs.title(), QStringLiteral("生成示例数据？"));
            // Asking alone writes nothing: until the answer comes, only the user's own day is
            // there.
            QCOMPARE(world.context.mood().entries().size(), 1);
            dialogs.choose(0); // 取消
            QCOMPARE(world.context.mood().entries().size(), 1);
            QVERIFY(model.demoNotice().isEmpty());
            // A refusal is not remembered; the next request asks again.
            model.seedDemo();
            QCOMPARE(dialogs.buttons().size(), 2);
            dialogs.choose(1); // 生成
        } else {
            QCOMPARE(asked.size(), 0);
        }
        // The total less the user's own day of 1 June. The notice has to name this same number.
        const qsizetype seeded = world.context.mood().entries().size() - 1;
        QVERIFY(seeded > 30);
        QCOMPARE(noticed.size(), 1);
        QCOMPARE(model.demoNotice(), QStringLiteral("已生成 %1 天示例数据").arg(seeded));
        QCOMPARE(model.undoLabel(), QStringLiteral("撤销"));

        // A demo day recorded over stays; so does the day of before.
        const QString today = world.context.mood().all().constFirst().entryDate();
        world.context.mood().upsert({today, 9, QStringLiteral("真的记录"), {}});
        // The spy and the write count start after that recording, so they measure the undo alone:
        // one signal and one write, however many days go.
        QSignalSpy changes(&world.context.mood(), &MoodStore::changed);
        const qsizetype writes = world.storage.writes.size();
        model.undoDemo();
        QCOMPARE(changes.size(), 1);
        QCOMPARE(world.storage.writes.size(), writes + 1);
        QVERIFY(model.demoNotice().isEmpty());
        QStringList left;
        for (const MoodEntry &entry : world.context.mood().all())
            left.append(entry.entryDate());
        QCOMPARE(left, QStringList({today, QStringLiteral("2025-06-01")}));
        // The taken-back days go to the service as deletions.
        QCOMPARE(world.context.mood().deletedDates().size(), seeded - 1);
        QVERIFY(!world.context.mood().deletedDates().contains(today));
        model.undoDemo(); // only once
        QCOMPARE(changes.size(), 1);
    }

    // Every day ever recorded counts, not only the period's.
    void demoLinkUnderFiveEntriesInAll_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("link");
        QTest::newRow("none: the empty card instead") << 0 << false;
        QTest::newRow("one") << 1 << true;
        QTest::newRow("four") << 4 << true;
        QTest::newRow("five, none this year") << 5 << false;
    }
    void demoLinkUnderFiveEntriesInAll()
    {
        QFETCH(int, entries);
        QFETCH(bool, link);
        Journal journal;
        // The dates are all in January 2023, so the month on show is empty in each row and only
        // the total can decide. The zero in the pattern limits a row to nine entries.
        for (int i = 0; i < entries; ++i)
            journal.add(QStringLiteral("2023-01-0%1").arg(i + 1), 6);
        QCOMPARE(journal.model().showDemoLink(), link);
        QCOMPARE(journal.model().hasEntries(), entries > 0);
    }

    // The seven days from six days ago to today, oldest first; later and earlier days stay out.
    void weekIsTheSevenDaysEndingToday()
    {
        // Today is 15 June, so the week runs from the 9th to the 15th. The entries on the 8th and
        // the 16th miss it by one day each and carry another tag: if they slipped in, the count,
        // the mean and the tag list would all show it.
        Journal journal;
        journal.add(QStringLiteral("2025-06-08"), 1, {QStringLiteral("p_work")});
        journal.add(QStringLiteral("2025-06-16"), 1, {QStringLiteral("p_work")});
        journal.add(QStringLiteral("2025-06-09"), 8, {QStringLiteral("p_sleep")});
        journal.add(QStringLiteral("2025-06-15"), 5, {QStringLiteral("p_sleep")});
        AnalysisWeekSectionModel &week = *journal.model().week();

        QCOMPARE(week.recordedDays(), 2);
        // (8 + 5) / 2; with the two outsiders it would be 15 / 4.
        QCOMPARE(week.mean(), u"6.5");
        const QList<ChartBar> days = week.days();
        QCOMPARE(days.size(), 7);
        QStringList labels;
        for (const ChartBar &day : days)
            labels.append(day.label);
        // The labels follow the dates, not a fixed order: the row starts with Monday because this
        // week's first day, 9 June, is one.
        QCOMPARE(labels,
                 QStringList({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                              QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                              QStringLiteral("日")}));
        // A bar's fill is the score over 10. Index 0 is 9 June with its 8, index 6 is today with
        // its 5.
        QCOMPARE(days.at(0).fill, 0.8);
        QCOMPARE(days.at(0).color, moodMain(8));
        QVERIFY(!days.at(1).hasValue);
        QCOMPARE(days.at(6).fill, 0.5);
        QCOMPARE(week.tags(), QStringList({QStringLiteral("睡眠 · 2")}));
    }

    void weekOfAnOldJournalIsEmpty()
    {
        Journal journal;
        // The entry has a score, a tag and a note, so each of the week's figures would have
        // something to show if it took the day in.
        journal.add(QStringLiteral("2025-06-01"), 9, {QStringLiteral("p_work")},
                    QStringLiteral("好"));
        AnalysisWeekSectionModel &week = *journal.model().week();
        QCOMPARE(week.mean(), u"–");
        QCOMPARE(week.recordedDays(), 0);
        for (const ChartBar &day : week.days())
            QVERIFY(!day.hasValue);
        // A default DayRow is how the section says that there is no such day.
        QVERIFY(week.happiest() == DayRow());
        QVERIFY(week.lowest() == DayRow());
        QVERIFY(week.tags().isEmpty());
    }

    // Dates in store order; the happiest is the first among equals, the lowest the last, and a
    // lowest day exists only with two week entries.
    void happiestAndLowestDay_data()
    {
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QList<int>>("scores");
        QTest::addColumn<QString>("happiest");
        QTest::addColumn<QString>("lowest");
        QTest::newRow("one entry: no lowest")
            << QStringList{QStringLiteral("2025-06-12")} << QList<int>{4}
            << QStringLiteral("6月12日") << QString();
        // Both days score 7. The happiest takes the first in the store, 14 June, and the lowest
        // takes the last, 10 June, so the two rows name different days.
        QTest::newRow("two equal: first, then the other")
            << QStringList{QStringLiteral("2025-06-14"), QStringLiteral("2025-06-10")}
            << QList<int>{7, 7} << QStringLiteral("6月14日") << QStringLiteral("6月10日");
        // The 9s are on the 11th and the 15th in store order, and the first wins; the 3s are on
        // the 13th and the 9th, and the last wins. Picking by date would give the same happiest
        // day, but only by chance of the order used here.
        QTest::newRow("ties at both ends")
            << QStringList{QStringLiteral("2025-06-13"), QStringLiteral("2025-06-11"),
                           QStringLiteral("2025-06-15"), QStringLiteral("2025-06-09")}
            << QList<int>{3, 9, 9, 3} << QStringLiteral("6月11日") << QStringLiteral("6月9日");
    }
    void happiestAndLowestDay()
    {
        QFETCH(QStringList, dates);
        QFETCH(QList<int>, scores);
        QFETCH(QString, happiest);
        QFETCH(QString, lowest);
        Journal journal;
        // Entries go in as the row lists them, not by date, because the ties are settled by store
        // order.
        for (qsizetype i = 0; i < dates.size(); ++i)
            journal.add(dates[i], scores[i], {}, QStringLiteral("note %1").arg(i));
        AnalysisWeekSectionModel &week = *journal.model().week();
        QCOMPARE(week.happiest().date, happiest);
        QCOMPARE(week.lowest().date, lowest);
    }

    // 6.25 and 6.75 are exact halves and go up; 127 / 20 lies just below 6.35.
    void meansShowOneDecimal_data()
    {
        QTest::addColumn<QList<int>>("scores");
        QTest::addColumn<QString>("mean");
        QTest::newRow("6.25") << QList<int>{6, 6, 6, 7} << QStringLiteral("6.3");
        QTest::newRow("6.75") << QList<int>{6, 7, 7, 7} << QStringLiteral("6.8");
        QTest::newRow("whole") << QList<int>{4} << QStringLiteral("4.0");
        // Seven 7s and thirteen 6s: 49 + 78 = 127. Rounding to a tenth must not first nudge 6.35
        // upwards, or this would read 6.4.
        QList<int> below;
        for (int i = 0; i < 20; ++i)
            below.append(i < 7 ? 7 : 6);
        QTest::newRow("127 / 20") << below << QStringLiteral("6.3");
    }
    void meansShowOneDecimal()
    {
        QFETCH(QList<int>, scores);
        QFETCH(QString, mean);
        // Today is the month's last day, so that even twenty entries going backwards, 30 June to
        // 11 June, all stay within June.
        Journal journal("2025-06-30T12:00:00");
        for (qsizetype i = 0; i < scores.size(); ++i)
            journal.add(DateKeys::toKey(QDate(2025, 6, 30).addDays(-i)), scores[i]);
        QCOMPARE(journal.model().month()->meanText(), QStringLiteral("均分 ") + mean);
        // Longer lists reach past the week's seven days, where the mean would be of other scores.
        if (scores.size() <= 7)
            QCOMPARE(journal.model().week()->mean(), mean);
    }

    void deletedTagStillCountsAsTag()
    {
        Journal journal;
        const Tag mine = journal.context.tags().addTag(QStringLiteral("猫"));
        // The entries hold the tag's id, not its name, which is why they still refer to it once
        // the tag is removed.
        journal.add(QStringLiteral("2025-06-14"), 8, {mine.id, QStringLiteral("p_work")});
        journal.add(QStringLiteral("2025-06-15"), 3, {mine.id});
        AnalysisViewModel &model = journal.model();
        QCOMPARE(model.week()->tags(),
                 QStringList({QStringLiteral("猫 · 2"), QStringLiteral("工作 · 1")}));

        // The spies start after the figures have been read once, so they count only what the
        // removal causes.
        QSignalSpy tags(model.week(), &AnalysisWeekSectionModel::tagsChanged);
        QSignalSpy pixels(model.year(), &AnalysisYearSectionModel::pixelsChanged);
        // The entries keep the id. With no name left for it, the sections show the general word
        // 标签, and its count of 2 stays.
        journal.context.tags().removeTag(mine.id);
        QCOMPARE(model.week()->tags(),
                 QStringList({QStringLiteral("标签 · 2"), QStringLiteral("工作 · 1")}));
        // The 14th, with 8, is a good day and gives both its tags; the 15th, with 3, is a bad day
        // and gives only the removed one.
        QCOMPARE(model.month()->highTags(),
                 QStringList({QStringLiteral("标签"), QStringLiteral("工作")}));
        QCOMPARE(model.month()->lowTags(), QStringList({QStringLiteral("标签")}));
        QCOMPARE(tags.count(), 1);
        QCOMPARE(pixels.count(), 0); // untouched figures do not notify
    }

    // Leading blanks up to the 1st (weeks begin on Sunday), then one cell per day.
    void calendarCells_data()
    {
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<int>("blanks");
        QTest::addColumn<int>("cells");
        QTest::newRow("June 2025 begins on a Sunday")
            << QByteArray("2025-06-15T09:30:00") << 0 << 30;
        // The blanks are the weekday of the 1st counted from Sunday as 0. Saturday gives 6, and 6
        // + 31 days make 37 cells; nothing is added after the last day.
        QTest::newRow("March 2025 begins on a Saturday")
            << QByteArray("2025-03-10T09:30:00") << 6 << 37;
        QTest::newRow("February 2026: four full rows")
            << QByteArray("2026-02-10T09:30:00") << 0 << 28;
        // 1 February 2024 is a Thursday: 4 blanks and 29 days make 33.
        QTest::newRow("February 2024, leap") << QByteArray("2024-02-10T09:30:00") << 4 << 33;
    }
    void calendarCells()
    {
        QFETCH(QByteArray, now);
        QFETCH(int, blanks);
        QFETCH(int, cells);
        Journal journal(now.constData());
        // The month comes from the row's own clock, so the entry lands on the 1st of whichever
        // month is shown.
        const QDate today = journal.clock.today();
        journal.add(DateKeys::toKey(QDate(today.year(), today.month(), 1)), 9);
        const QList<MonthCell> list = journal.model().month()->cells();
        QCOMPARE(list.size(), cells);
        for (int i = 0; i < blanks; ++i)
            QVERIFY(list.at(i).blank);
        // The first cell after the blanks is the 1st. A recorded day has its mood's colour with
        // white ink on it.
        const MonthCell first = list.at(blanks);
        QVERIFY(!first.blank);
        QCOMPARE(first.day, u"1");
        QCOMPARE(first.score, 9);
        QCOMPARE(first.fill, moodMain(9));
        QCOMPARE(first.ink, QColor(Qt::white));
        // The day after it has no entry, which shows as score 0 with muted ink.
        const MonthCell second = list.at(blanks + 1);
        QCOMPARE(second.day, u"2");
        QCOMPARE(second.score, 0);
        QCOMPARE(second.fill, second.future ? QColor(Qt::transparent) : ThemeColors().line);
        QCOMPARE(second.ink, ThemeColors().textMuted);
    }

    // A past day left unrecorded, today and a day to come look apart; a later day that holds an
    // entry (pulled or imported) keeps its colour.
    void calendarTellsMissedTodayAndFutureApart()
    {
        Journal journal; // Sunday 15 June 2025; the month begins on a Sunday, no blanks
        journal.add(QStringLiteral("2025-06-20"), 7);
        const QList<MonthCell> cells = journal.model().month()->cells();
        // With no blanks, a day's index is the day less one. These are references into `cells`,
        // which therefore has to stay alive and unchanged.
        const MonthCell &missed = cells.at(13); // the 14th
        const MonthCell &today = cells.at(14);
        const MonthCell &coming = cells.at(15);
        const MonthCell &recordedLater = cells.at(19);
        QCOMPARE(today.day, u"15");
        QVERIFY(!missed.future && !missed.today);
        QCOMPARE(missed.fill, ThemeColors().line);
        QCOMPARE(missed.border, QColor(Qt::transparent));
        QVERIFY(today.today && !today.future);
        QCOMPARE(today.fill, ThemeColors().line);
        // Today is marked by its border alone: without an entry its fill is that of a missed day.
        QCOMPARE(today.border, ThemeColors().text);
        QVERIFY(coming.future && !coming.today);
        QCOMPARE(coming.fill, QColor(Qt::transparent));
        QCOMPARE(coming.border, ThemeColors().line);
        QVERIFY(coming.fill != missed.fill);
        // Although the 20th is still to come, an entry takes away its future look.
        QVERIFY(!recordedLater.future);
        QCOMPARE(recordedLater.fill, moodMain(7));
        // True for the 16th to the 19th and the 21st to the 30th; the recorded 20th is the gap.
        for (int day = 1; day <= 30; ++day)
            QCOMPARE(cells.at(day - 1).future, day > 15 && day != 20);

        // Midnight moves the ring and the outlines with it.
        journal.clock.setLocal(QStringLiteral("2025-06-16T00:01:00"));
        // The clock has moved to the 16th, and recompute() makes the model work its figures out
        // again from it. The cells are then fetched anew, as `cells` above still holds the old
        // ones.
        journal.model().recompute();
        const QList<MonthCell> next = journal.model().month()->cells();
        QVERIFY(!next.at(14).today && !next.at(14).future);
        QVERIFY(next.at(15).today && !next.at(15).future);
    }

    void monthWithoutEntriesInAnOlderJournal()
    {
        Journal journal;
        // One entry on the day before June and one on the day after it: the journal is not empty,
        // but the month is.
        journal.add(QStringLiteral("2025-05-31"), 9, {QStringLiteral("p_work")});
        journal.add(QStringLiteral("2025-07-01"), 1, {QStringLiteral("p_work")});
        AnalysisMonthSectionModel &month = *journal.model().month();
        QCOMPARE(month.caption(), u"2025年6月 · 情绪日历");
        QCOMPARE(month.meanText(), u"均分 –");
        for (const MonthCell &cell : month.cells())
            QCOMPARE(cell.fill, cell.future ? QColor(Qt::transparent) : ThemeColors().line);
        QVERIFY(month.highTags().isEmpty());
        QVERIFY(month.lowTags().isEmpty());
        const QList<ChartBar> columns = month.distribution();
        QCOMPARE(columns.size(), 10);
        // Columns are measured against the fullest one. With no entries that peak is 0, and the
        // fill must be a plain 0 rather than the outcome of dividing by it.
        for (const ChartBar &column : columns)
            QCOMPARE(column.fill, 0.0);
    }

    // Good days (≥ 7) and bad days (≤ 4) of this month only; 5 and 6 count in neither.
    void monthDistributionAndAssociations()
    {
        Journal journal;
        const QString work = QStringLiteral("p_work");
        const QString sleep = QStringLiteral("p_sleep");
        const QString sport = QStringLiteral("p_sport");
        // Good days are the 1st and 2nd: sport twice, work once. The only bad day is the 3rd, with
        // work and sleep once each. Work therefore appears on both sides, food on neither, and the
        // stress of 30 May is outside the month.
        journal.add(QStringLiteral("2025-06-01"), 8, {work, sport});
        journal.add(QStringLiteral("2025-06-02"), 8, {sport});
        journal.add(QStringLiteral("2025-06-03"), 3, {work, sleep});
        journal.add(QStringLiteral("2025-06-04"), 5, {QStringLiteral("p_food")});
        journal.add(QStringLiteral("2025-06-05"), 6, {QStringLiteral("p_food")});
        journal.add(QStringLiteral("2025-05-30"), 2, {QStringLiteral("p_stress")});
        AnalysisMonthSectionModel &month = *journal.model().month();
        QCOMPARE(month.highTags(), QStringList({QStringLiteral("运动"), QStringLiteral("工作")}));
        QCOMPARE(month.lowTags(), QStringList({QStringLiteral("工作"), QStringLiteral("睡眠")}));

        const QList<ChartBar> columns = month.distribution();
        // Columns are indexed by score less one. Score 8 occurs twice and fills its column; score
        // 3 occurs once and reaches half of that.
        QCOMPARE(columns.at(7).fill, 1.0); // score 8, the peak
        QCOMPARE(columns.at(2).fill, 0.5);
        QCOMPARE(columns.at(1).fill, 0.0); // May's 2 is out
        QCOMPARE(columns.at(9).label, u"10");
        QCOMPARE(columns.at(0).color, moodMain(1));
    }

    // What goes with better days: the period's days only (none after today), five on each side,
    // sorted by difference, with the interval and the word for it; the card's line names the
    // clear ones, and the week of the same journal has too few days to compare.
    void tagDifferencesOfThePeriod()
    {
        Journal journal;
        // Six sport days, 1 to 6 June, add up to 45, a mean of 7.5. Seven food days, 7 to 13 June,
        // add up to 35, a mean of 5.0. No day has both, so each group is the other's comparison
        // and the difference is 2.5.
        const int withSport[] = {8, 7, 9, 6, 8, 7};
        const int withFood[] = {5, 6, 4, 5, 7, 3, 5};
        int day = 1;
        for (int score : withSport)
            journal.add(QDate(2025, 6, day++).toString(Qt::ISODate), score,
                        {QStringLiteral("p_sport")});
        for (int score : withFood)
            journal.add(QDate(2025, 6, day++).toString(Qt::ISODate), score,
                        {QStringLiteral("p_food")});
        // One sport day after today and one in the month before. Taking in either of these 1s
        // would pull sport's mean down from 7.5 to 46 / 7, about 6.6.
        journal.add(QStringLiteral("2025-06-20"), 1, {QStringLiteral("p_sport")});
        journal.add(QStringLiteral("2025-05-31"), 1, {QStringLiteral("p_sport")});

        AnalysisTagDifferences &found = *journal.model().tagDifferences();
        const QList<TagDifferenceRow> rows = found.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].tag, u"运动");
        QCOMPARE(rows[0].lean, 1);
        QCOMPARE(rows[0].leanLabel, u"明显更好");
        QCOMPARE(rows[0].differenceText, u"+2.5 分");
        QCOMPARE(rows[0].intervalText, u"95% 区间 +1.1 ~ +3.9 分");
        QCOMPARE(rows[0].meansText, u"有它的日子 7.5 分（6 天） · 没有的日子 5.0 分（7 天）");
        // Food is the mirror image of sport, so it comes last in the order by difference.
        QCOMPARE(rows[1].tag, u"饮食");
        QCOMPARE(rows[1].leanLabel, u"明显更差");
        QVERIFY(rows[0].low > 0.5 && rows[0].point > rows[0].low && rows[0].high > rows[0].point);
        QCOMPARE(found.summary(), u"「运动」的日子心情明显更好，「饮食」的日子明显更差。");
        QCOMPARE(found.screenPath(), u"/tag-differences?period=month");

        QSignalSpy changed(&found, &AnalysisTagDifferences::changed);
        // The week of 9 to 15 June holds five food days and no recorded day without food, which
        // leaves nothing to compare.
        journal.model().setPeriod(QStringLiteral("week"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(found.rows().isEmpty());
        QCOMPARE(found.summary(), u"标签再多用几天，就能看出哪些事和心情有关。");
        QCOMPARE(found.screenPath(), u"/tag-differences?period=week");

        // Unclear differences are listed, and said to be so.
        journal.model().setPeriod(QStringLiteral("year"));
        // Six sleep days in April with 6, 5, 6, 7, 5 and 6: 35 / 6, about 5.8. The year's other
        // days up to today, 31 May now among them, give 81 / 14, also about 5.8. With no real
        // difference the row is listed but leans neither way.
        journal.add(QStringLiteral("2025-04-01"), 6, {QStringLiteral("p_sleep")});
        for (int i = 0; i < 5; ++i)
            journal.add(QDate(2025, 4, 2 + i).toString(Qt::ISODate), 5 + i % 3,
                        {QStringLiteral("p_sleep")});
        const QList<TagDifferenceRow> year = found.rows();
        // Looked up by tag, since its place depends on how the differences sort.
        const auto sleep = std::find_if(year.begin(), year.end(),
                                        [](const TagDifferenceRow &row) { return row.tag == u"睡眠"; });
        QVERIFY(sleep != year.end());
        QCOMPARE(sleep->leanLabel, u"还看不出来");
        QCOMPARE(sleep->lean, 0);
    }

    // A monthly mean takes the colour of its rounded value, halves up.
    void monthlyMeans()
    {
        Journal journal;
        journal.add(QStringLiteral("2025-03-01"), 6);
        journal.add(QStringLiteral("2025-03-02"), 7);
        journal.add(QStringLiteral("2025-04-01"), 6);
        journal.add(QStringLiteral("2024-05-01"), 10);
        const QList<ChartBar> months = journal.model().year()->months();
        QCOMPARE(months.size(), 12);
        // March is (6 + 7) / 2 = 6.5. The fill keeps the exact mean over 10, while the colour goes
        // by the rounded 7.
        QCOMPARE(months.at(2).fill, 0.65);
        QCOMPARE(months.at(2).color, moodMain(7));
        // Shows that the check above means something: were the two colours equal, rounding down
        // would pass as well.
        QVERIFY(moodMain(7) != moodMain(6));
        QCOMPARE(months.at(3).color, moodMain(6));
        QVERIFY(!months.at(4).hasValue); // last year's May
        QCOMPARE(months.at(11).label, u"12");
    }

    // The header counts the whole year; five rows show, newest first.
    void highlightsAndLows()
    {
        Journal journal;
        // Odd days get 9 and even days 10, so newest first and best first give different lists.
        for (int day = 1; day <= 7; ++day)
            journal.add(QStringLiteral("2025-01-0%1").arg(day), day % 2 ? 9 : 10);
        // Neighbours from last year, a high and a low, which would raise the two counts if the
        // year were not respected.
        journal.add(QStringLiteral("2024-12-31"), 10);
        journal.add(QStringLiteral("2024-12-30"), 1);
        journal.add(QStringLiteral("2025-02-01"), 3);
        AnalysisYearSectionModel &year = *journal.model().year();
        QCOMPARE(year.highlightsTitle(), u"高光时刻 (7)");
        const QList<DayRow> rows = year.highlights();
        QCOMPARE(rows.size(), 5);
        // 7 January leads with its 9, ahead of the 10 on the 6th: the date decides, not the score.
        // The five rows end at the 3rd, while the title still counts 7.
        QCOMPARE(rows.at(0).date, u"1月7日");
        QCOMPARE(rows.at(4).date, u"1月3日");
        QCOMPARE(rows.at(0).score, 9);
        // The 3 in February is no low for the year, although the month's section counts such a day
        // as bad.
        QCOMPARE(year.lowsTitle(), u"低谷时刻 (0)");
        QVERIFY(year.lows().isEmpty());
        QCOMPARE(year.pixelsCaption(), u"2025 · Year in Pixels");
    }

    // Past a month's end nothing, a day without an entry none, else the score.
    void yearPixels()
    {
        Journal journal;
        journal.add(QStringLiteral("2025-02-28"), 4);
        journal.add(QStringLiteral("2025-12-31"), 10);
        // One flat list with 31 places for each month, so a day is found without knowing the
        // lengths of the months before it: 28 February is at 31 + 27 = 58.
        const QList<int> pixels = journal.model().year()->pixels();
        QCOMPARE(pixels.size(), 12 * 31);
        const auto pixel = [&](int month, int day) { return pixels[(month - 1) * 31 + day - 1]; };
        QCOMPARE(pixel(2, 28), 4);
        QCOMPARE(pixel(2, 27), YearPixels::kNone);
        // 2025 is not a leap year, so the 29th is absent, unlike the 27th, which exists but was
        // not recorded.
        QCOMPARE(pixel(2, 29), YearPixels::kAbsent);
        QCOMPARE(pixel(2, 31), YearPixels::kAbsent);
        QCOMPARE(pixel(4, 30), YearPixels::kNone);
        QCOMPARE(pixel(4, 31), YearPixels::kAbsent);
        QCOMPARE(pixel(12, 31), 10);
    }

    // A save, a deletion and a new day all show at the next redraw.
    // Paging back from today: the span's title, the days it takes, and both ends. Each journal
    // has an entry on the first and last day of the span reached and one on each side of it.
    void pagingAtPeriodEdges_data()
    {
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("back");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("recorded");
        const QByteArray shanghai("Asia/Shanghai");
        // December 2024 is reached from January. Its first and last day count; 30 November and 1
        // January do not, hence 2.
        QTest::newRow("month into the year before")
            << QByteArray("2025-01-15T09:30:00") << shanghai << u"month"_qs << 1
            << QStringList{u"2024-11-30"_qs, u"2024-12-01"_qs, u"2024-12-31"_qs, u"2025-01-01"_qs}
            << u"2024年12月"_qs << 2;
        // On 10 January the current week is the 4th to the 10th, so one page back is 28 December
        // to 3 January. The title names the year here, as the span starts in the one before.
        QTest::newRow("week across the new year")
            << QByteArray("2025-01-10T09:30:00") << shanghai << u"week"_qs << 1
            << QStringList{u"2024-12-27"_qs, u"2024-12-28"_qs, u"2025-01-03"_qs, u"2025-01-04"_qs}
            << u"2024年12月28日 – 1月3日"_qs << 2;
        QTest::newRow("leap February")
            << QByteArray("2024-03-31T09:30:00") << shanghai << u"month"_qs << 1
            << QStringList{u"2024-01-31"_qs, u"2024-02-01"_qs, u"2024-02-29"_qs, u"2024-03-01"_qs}
            << u"2024年2月"_qs << 2;
        // The year before holds 29 February as well as its first and last day, so three entries
        // count.
        QTest::newRow("a leap year's pixels")
            << QByteArray("2025-03-01T09:30:00") << shanghai << u"year"_qs << 1
            << QStringList{u"2023-12-31"_qs, u"2024-01-01"_qs, u"2024-02-29"_qs, u"2024-12-31"_qs,
                           u"2025-01-01"_qs}
            << u"2024年"_qs << 3;
        QTest::newRow("week across a month's end")
            << QByteArray("2025-06-11T09:30:00") << shanghai << u"week"_qs << 1
            << QStringList{u"2025-05-28"_qs, u"2025-05-29"_qs, u"2025-06-04"_qs, u"2025-06-05"_qs}
            << u"5月29日 – 6月4日"_qs << 2;
        // Berlin skips an hour on 30 March 2025, the last day of the span reached, so that week is
        // shorter than seven times 24 hours. The span still has to be seven calendar days.
        QTest::newRow("week over the spring change, just after it")
            << QByteArray("2025-04-06T02:30:00") << QByteArray("Europe/Berlin") << u"week"_qs << 1
            << QStringList{u"2025-03-23"_qs, u"2025-03-24"_qs, u"2025-03-30"_qs, u"2025-03-31"_qs}
            << u"3月24日 – 3月30日"_qs << 2;
        // On 26 October 2025 the clock goes back at three, so 02:30 happens twice. Today must
        // still be the 26th, and the week seven dates long.
        QTest::newRow("week over the autumn change, in the hour told twice")
            << QByteArray("2025-10-26T02:30:00") << QByteArray("Europe/Berlin") << u"week"_qs << 0
            << QStringList{u"2025-10-19"_qs, u"2025-10-20"_qs, u"2025-10-26"_qs, u"2025-10-27"_qs}
            << u"10月20日 – 10月26日"_qs << 2;
        QTest::newRow("the current period")
            << QByteArray("2025-06-15T09:30:00") << shanghai << u"year"_qs << 0
            << QStringList{u"2024-12-31"_qs, u"2025-01-01"_qs, u"2025-06-15"_qs} << u"2025年"_qs
            << 2;
    }
    void pagingAtPeriodEdges()
    {
        QFETCH(QByteArray, now);
        QFETCH(QByteArray, zone);
        QFETCH(QString, period);
        QFETCH(int, back);
        QFETCH(QStringList, dates);
        Journal journal(now.constData(), zone.constData());
        for (const QString &date : dates)
            journal.add(date, 6);
        AnalysisViewModel &model = journal.model();
        model.setPeriod(period);
        QVERIFY(!model.canGoForward());
        model.goForward(); // nothing after the current period
        QVERIFY(!model.canGoForward());
        // Set up after the change of period and the refused step forward, so it counts the steps
        // back and nothing else.
        QSignalSpy span(&model, &AnalysisViewModel::spanChanged);
        for (int i = 0; i < back; ++i)
            model.goBack();
        QCOMPARE(span.count(), back);
        // QTEST compares with the row's column of that name, which is why title and recorded are
        // not fetched above.
        QTEST(model.spanTitle(), "title");
        QTEST(recordedInSpan(model), "recorded");
        QCOMPARE(model.canGoForward(), back > 0);
        // One period further back holds the earliest day: a last page and no more.
        QVERIFY(model.canGoBack());
        // This step reaches the page with the earliest entry. The next one has nowhere to go and
        // must not signal, which leaves the count at back + 1.
        model.goBack();
        QVERIFY(!model.canGoBack());
        model.goBack();
        QCOMPARE(span.count(), back + 1);
        // The loop takes back + 1 steps, as many as were made backwards, and so ends at the
        // current period with today as the shown day.
        for (int i = 0; i <= back; ++i)
            model.goForward();
        QVERIFY(!model.canGoForward());
        QCOMPARE(model.shownDate(), journal.clock.today().toString(Qt::ISODate));
    }

    // Switching the period shows the one holding the day shown so far, never one after today.
    void aNewPeriodHoldsTheShownDay()
    {
        Journal journal;
        // An entry this old leaves room to page back in each of the steps below.
        journal.add(QStringLiteral("2023-05-01"), 5);
        AnalysisViewModel &model = journal.model();
        for (int i = 0; i < 3; ++i)
            model.goBack();
        QCOMPARE(model.spanTitle(), u"2025年3月");
        // For a past period the shown day is its last one, and this is the day the next period has
        // to hold.
        QCOMPARE(model.shownDate(), u"2025-03-31");
        // Weeks are counted in sevens from today: ten of them before 15 June is 6 April, so the
        // week ending there is the one that has 31 March in it.
        model.setPeriod(QStringLiteral("week"));
        // The week on today's weekly steps that holds 31 March.
        QCOMPARE(model.spanTitle(), u"3月31日 – 4月6日");
        QVERIFY(model.canGoForward());
        model.setPeriod(QStringLiteral("year"));
        QCOMPARE(model.spanTitle(), u"2025年");
        QVERIFY(!model.canGoForward());
        // The year 2024 is shown by its last day, so switching to months lands on December.
        model.goBack();
        model.setPeriod(QStringLiteral("month"));
        QCOMPARE(model.spanTitle(), u"2024年12月");
        QCOMPARE(model.month()->caption(), u"2024年12月 · 情绪日历");
        // Once paged back, the path carries the shown day too; for a current period it names only
        // the period.
        QCOMPARE(model.tagDifferences()->screenPath(),
                 u"/tag-differences?period=month&date=2024-12-31");
        QCOMPARE(model.tagDifferences()->periodLabel(), u"2024年12月");
    }

    // A touch pad's swipe pages once a gesture; a tilted wheel on each full push.
    void horizontalScrollPages_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("afterReverse");
        // Adds up to 200, too little for a page. The reverse gesture then leads nowhere either, as
        // June is the current month.
        QTest::newRow("a short swipe")
            << QList<int>{100, 100} << int(Qt::ScrollUpdate) << u"2025年6月"_qs << u"2025年6月"_qs;
        QTest::newRow("a long swipe, one page")
            << QList<int>{200, 200, 200, 200} << int(Qt::ScrollUpdate) << u"2025年5月"_qs
            << u"2025年6月"_qs;
        QTest::newRow("back and forth cancels")
            << QList<int>{200, -200, 200} << int(Qt::ScrollUpdate) << u"2025年6月"_qs
            << u"2025年6月"_qs;
        // Without phases there is no gesture to limit it: 480 in all gives two pages, June to
        // April, and the reverse swipe returns one of them.
        QTest::newRow("a wheel, twice") << QList<int>{120, 120, 120, 120} << int(Qt::NoScrollPhase)
                                        << u"2025年4月"_qs << u"2025年5月"_qs;
    }
    void horizontalScrollPages()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(int, phase);
        Journal journal;
        // Gives the swipes earlier months to reach; without an older entry there would be no going
        // back.
        journal.add(QStringLiteral("2024-01-01"), 5);
        AnalysisViewModel &model = journal.model();
        // A begin starts a new gesture and an end closes it, so what one swipe has gathered does
        // not carry over into the next.
        model.horizontalScroll(0, Qt::ScrollBegin);
        for (const int delta : deltas)
            model.horizontalScroll(delta, phase);
        model.horizontalScroll(0, Qt::ScrollEnd);
        QTEST(model.spanTitle(), "title");
        // The next gesture pages again, the other way too, but not past the current month.
        model.horizontalScroll(0, Qt::ScrollBegin);
        // Positive amounts page back in time and negative ones forward; 300 is enough for one
        // page.
        model.horizontalScroll(-300, Qt::ScrollUpdate);
        model.horizontalScroll(0, Qt::ScrollEnd);
        QTEST(model.spanTitle(), "afterReverse");
    }

    void followsTheStoresAndTheClock()
    {
        Journal journal;
        journal.add(QStringLiteral("2025-06-15"), 4);
        AnalysisViewModel &model = journal.model();
        QSignalSpy mean(model.week(), &AnalysisWeekSectionModel::meanChanged);
        // No recompute() here: the store's own signal has to bring the model up to date. The mean
        // goes from 4 to (4 + 8) / 2 = 6.0, and to 8.0 once the 4 is removed, two changes in all.
        journal.add(QStringLiteral("2025-06-14"), 8);
        QCOMPARE(model.week()->mean(), u"6.0");
        journal.context.mood().remove(QStringLiteral("2025-06-15"));
        QCOMPARE(model.week()->mean(), u"8.0");
        QCOMPARE(mean.count(), 2);

        journal.clock.setLocal(QStringLiteral("2025-07-01T08:00:00"));
        // After the clock has moved, the change of period brings all sections to the new day, the
        // month and week included although the year is on show. The week now runs from 25 June to
        // 1 July and holds no entry.
        model.setPeriod(QStringLiteral("year"));
        QCOMPARE(model.month()->caption(), u"2025年7月 · 情绪日历");
        QCOMPARE(model.week()->recordedDays(), 0);
    }
};

QTEST_MAIN(TestAnalysisViewModel)
#include "tst_analysisviewmodel.moc"
