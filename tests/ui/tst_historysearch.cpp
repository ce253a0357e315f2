/*
 * Checks the search on the history screen: which days a query finds, how matches are marked, the
 * summary and chart figures, and when the rows reset. The Search fixture records nine days whose
 * notes and tags each serve certain queries, and addresses them by how many days ago they were. A
 * test sets a query on HistorySearch and reads the result from its list model, which combines the
 * history list's own roles with the marked texts and match positions. The later tests change the
 * journal and the tags before, during and after a query, as the found days must follow both.
 */
#include "journal/TagStore.h"
#include "support/JournalContext.h"
#include "ui/app/Theme.h"
#include "ui/screens/history/HistoryViewModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// How a match is marked in a row's styled text.
QString mark(const QString &text)
{
    // The colour comes from the default theme, so a new brand colour needs no change here. The
    // text goes in as it is, so a caller expecting markup characters must pass them already
    // escaped.
    return u"<b><font color=\"" + ThemeColors{}.brand.name() + u"\">" + text + u"</font></b>";
}

} // namespace

// Finding days by their notes and tag names: which days, their figures and the marks, and the
// rows following the journal while a query stands.
class TestHistorySearch : public QObject
{
    Q_OBJECT

    struct Search
    {
        // The members below exist before this body runs, so these days reach the rows one at a
        // time as live changes, watched by the tester. The number of days ago comes first, then
        // the score, the note and the tag ids.
        Search()
        {
            readingClub = journal.context.tags().addTag(QStringLiteral("读书会")).id;
            journal.record(0, 6, QStringLiteral("今天下雨了，心情平静。"));
            journal.record(1, 8, QStringLiteral("Morning RUN by the river"));
            journal.record(2, 9, QStringLiteral("跑步之后很开心 run"), {QStringLiteral("p_sport")});
            // Full-width letters and digits, which the plain "run" and "2025" have to find.
            journal.record(3, 4, QStringLiteral("全角的Ｒｕｎ和２０２５年"));
            // Characters that mean something in HTML and in regular expressions, to be found and
            // shown as plain text.
            journal.record(4, 3, QStringLiteral("<b>粗体</b> 和 a.*b"));
            // Has no note, so it can only be found by its tag. Day 6 below is the opposite: the
            // word stands in its note and it has no tag.
            journal.record(5, 7, {}, {readingClub});
            journal.record(6, 5, QStringLiteral("读书一小时"));
            journal.record(7, 6, QStringLiteral("散步"), {QStringLiteral("p_weather")});
            journal.record(8, 5,
                           QStringLiteral("今天开会拖了很久，回家路上听了一会儿雨声，心情慢慢"
                                          "平静下来。晚上和朋友打了很久的电话。"));
        }

        [[nodiscard]] HistorySearch &search() { return *screen.search(); }
        [[nodiscard]] HistorySearchListModel &rows() { return *screen.search()->rows(); }
        // The days shown, as days before today, in list order.
        [[nodiscard]] QList<int> shown()
        {
            // Turns the rows' dates into distances from the clock's today. The list is latest
            // first, so the numbers are expected in rising order.
            QList<int> days;
            for (int row = 0; row < rows().rowCount(); ++row) {
                const QDate date = QDate::fromString(
                    rows().data(rows().index(row), HistoryListModel::EntryDateRole).toString(),
                    Qt::ISODate);
                days.append(int(date.daysTo(journal.clock.today())));
            }
            return days;
        }
        // Finds a day by its date and not by its row number, which shifts with the query. A day
        // that is not shown gives an invalid QVariant, read as an empty text or 0.
        [[nodiscard]] QVariant at(int daysAgo, int role)
        {
            for (int row = 0; row < rows().rowCount(); ++row) {
                const QModelIndex index = rows().index(row);
                if (rows().data(index, HistoryListModel::EntryDateRole) == journal.day(daysAgo))
                    return rows().data(index, role);
            }
            return {};
        }

        JournalContext journal;
        QString readingClub;
        // Declared after the journal it reads from and before the tester that watches its rows, so
        // they are built in that order and destroyed in reverse.
        HistoryViewModel screen{{journal.context.mood(), journal.context.tags(), journal.context.clock()}};
        QAbstractItemModelTester tester{screen.search()->rows(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest};
    };

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void findsDaysByNoteOrTagName_data()
    {
        QTest::addColumn<QString>("query");
        // In list order, since the comparison is by position as well as by content.
        QTest::addColumn<QList<int>>("days");
        QTest::newRow("Chinese in a note") << QStringLiteral("雨") << QList<int>{0, 8};
        QTest::newRow("Latin in any case") << QStringLiteral("run") << QList<int>{1, 2, 3};
        QTest::newRow("capitals") << QStringLiteral("RUN") << QList<int>{1, 2, 3};
        QTest::newRow("full-width query") << QStringLiteral("ｒｕＮ") << QList<int>{1, 2, 3};
        // All nine days lie in 2025, yet only the one with the year in its note is found: the
        // entry's own date is not searched.
        QTest::newRow("full-width digits") << QStringLiteral("2025") << QList<int>{3};
        QTest::newRow("preset tag name") << QStringLiteral("运动") << QList<int>{2};
        QTest::newRow("custom tag name") << QStringLiteral("读书会") << QList<int>{5};
        // Day 5 is found by its tag 读书会 and day 6 by its note, so both sources feed one result.
        QTest::newRow("tag and note") << QStringLiteral("读书") << QList<int>{5, 6};
        QTest::newRow("markup") << QStringLiteral("<b>") << QList<int>{4};
        // Taken as a pattern, this would match all the days; as plain text it stands only in day
        // 4.
        QTest::newRow("regex") << QStringLiteral(".*") << QList<int>{4};
        QTest::newRow("spaces round it") << QStringLiteral(" 天气 ") << QList<int>{7};
        // Day 2 has a note ending in "run" and the tag 运动. Searching the two joined together would
        // find it wrongly.
        QTest::newRow("across a note and its tag") << QStringLiteral("run运动") << QList<int>{};
        QTest::newRow("nothing") << QStringLiteral("下雪") << QList<int>{};
    }

    void findsDaysByNoteOrTagName()
    {
        QFETCH(QString, query);
        QFETCH(QList<int>, days);
        Search s;
        // Without a query the rows are the whole journal.
        QCOMPARE(s.shown().size(), 9);
        QVERIFY(!s.search().isActive());

        s.search().setQuery(query);
        QVERIFY(s.search().isActive());
        QCOMPARE(s.shown(), days);
        QCOMPARE(s.search().count(), days.size());

        // Spaces alone, like an empty field, show every day again.
        s.search().setQuery(QStringLiteral("  "));
        QVERIFY(!s.search().isActive());
        QCOMPARE(s.shown().size(), 9);
        QCOMPARE(s.search().summary(), QString());
    }

    void marksTheMatchInEachRow_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("tags");
        // Where the first match starts in the note as saved, or -1 if the note has none.
        QTest::addColumn<int>("start");
        QTest::newRow("Latin") << QStringLiteral("run") << 1
                               << u"Morning " + mark(QStringLiteral("RUN")) + u" by the river"
                               << QString() << 8;
        QTest::newRow("full-width")
            << QStringLiteral("run") << 3
            << u"全角的" + mark(QStringLiteral("Ｒｕｎ")) + u"和２０２５年" << QString() << 3;
        // The query is capital and the note small. Escaping makes the marked text longer, but the
        // start still counts in the unescaped note.
        QTest::newRow("markup stays text")
            << QStringLiteral("<B>") << 4
            << mark(QStringLiteral("&lt;b&gt;")) + u"粗体&lt;/b&gt; 和 a.*b" << QString() << 0;
        // Both matches are marked, while the start is that of the first: six characters stand
        // before it.
        QTest::newRow("every match")
            << QStringLiteral("很") << 8
            << u"今天开会拖了" + mark(QStringLiteral("很")) +
                   u"久，回家路上听了一会儿雨声，心情慢慢平静下来。晚上和朋友打了" +
                   mark(QStringLiteral("很")) + u"久的电话。"
            << QString() << 6;
        // The match begins at 40 in the full note. The row drops the first 34 characters and puts
        // an ellipsis there, so that six remain before the mark, but the start still refers to the
        // full note.
        QTest::newRow("far into the note")
            << QStringLiteral("电话") << 8
            << u"…友打了很久的" + mark(QStringLiteral("电话")) + u"。" << QString() << 40;
        // With a match in the tag name alone, the note appears unmarked and the tag line carries
        // the mark.
        QTest::newRow("in a tag name")
            << QStringLiteral("运动") << 2 << QStringLiteral("跑步之后很开心 run")
            << u"标签：" + mark(QStringLiteral("运动")) << -1;
    }

    void marksTheMatchInEachRow()
    {
        QFETCH(QString, query);
        QFETCH(int, day);
        QFETCH(QString, note);
        QFETCH(QString, tags);
        QFETCH(int, start);
        Search s;
        s.search().setQuery(query);
        QCOMPARE(s.at(day, HistorySearchListModel::NoteMarkedRole).toString(), note);
        QCOMPARE(s.at(day, HistorySearchListModel::TagsMarkedRole).toString(), tags);
        QCOMPARE(s.at(day, HistorySearchListModel::MatchStartRole).toInt(), start);
        // The length is counted in the note's own characters. Full-width Ｒｕｎ has three, as "run"
        // has, so the query's size fits these rows; without a match in the note it is 0.
        QCOMPARE(s.at(day, HistorySearchListModel::MatchLengthRole).toInt(),
                 start < 0 ? 0 : int(query.size()));
        // The row's own roles pass through unchanged.
        QCOMPARE(s.at(day, HistoryListModel::ScoreRole).toInt(),
                 s.journal.context.mood().getByDate(s.journal.day(day))->score());
    }

    void figuresOfTheFoundDays_data()
    {
        QTest::addColumn<QList<int>>("daysAgo");
        QTest::addColumn<QList<int>>("scores");
        // Per column the mean score over ten, or -1 for none.
        QTest::addColumn<QList<double>>("bars");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("summary");
        // (8 + 9 + 4) / 3 is 7.0, so the single column is filled to 0.7. With one column there is
        // no end label.
        QTest::newRow("one month")
            << QList<int>{0, 3, 14} << QList<int>{8, 9, 4} << QList<double>{0.7}
            << QStringLiteral("每月的平均分") << QStringLiteral("2025年6月") << QString()
            << QStringLiteral("找到 3 天 · 平均 7.0 分");
        // One column for each month from March to June. April has no found day but keeps its
        // column, so the distances in time stay true.
        QTest::newRow("months with a gap")
            << QList<int>{0, 40, 100} << QList<int>{8, 4, 3} << QList<double>{0.3, -1, 0.4, 0.8}
            << QStringLiteral("每月的平均分") << QStringLiteral("2025年3月")
            << QStringLiteral("2025年6月") << QStringLiteral("找到 3 天 · 平均 5.0 分");
        // A span this long is grouped by year: 2025 has (7 + 8) / 2, thus 0.75, and 2023 and 2024
        // stay empty. The summary is the mean over days, 17 / 3, and not the mean of the columns.
        QTest::newRow("years") << QList<int>{0, 1, 1200} << QList<int>{7, 8, 2}
                               << QList<double>{0.2, -1, -1, 0.75} << QStringLiteral("每年的平均分")
                               << QStringLiteral("2022年") << QStringLiteral("2025年")
                               << QStringLiteral("找到 3 天 · 平均 5.7 分");
        // 1925 to 2025: 101 years, three to a column.
        QTest::newRow("a century") << QList<int>{0, 36500} << QList<int>{6, 3} <<
            [] {
                // 101 years at three to a column need 34 columns, the last group being incomplete.
                // Only the first and the last hold a day.
                QList<double> bars(34, -1);
                bars.first() = 0.3;
                bars.last() = 0.6;
                return bars;
            }() << QStringLiteral("每 3 年的平均分")
                                   << QStringLiteral("1925年") << QStringLiteral("2025年")
                                   << QStringLiteral("找到 2 天 · 平均 4.5 分");
    }

    void figuresOfTheFoundDays()
    {
        QFETCH(QList<int>, daysAgo);
        QFETCH(QList<int>, scores);
        QFETCH(QList<double>, bars);
        QFETCH(QString, caption);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, summary);
        JournalContext journal;
        for (qsizetype i = 0; i < daysAgo.size(); ++i)
            journal.record(daysAgo[i], scores[i], QStringLiteral("晚上散步"));
        // A day without the word, with the highest score: counted by mistake it would raise the
        // mean. None of the cases uses day 2, so it writes over none of theirs.
        journal.record(2, 10, QStringLiteral("没有那个词"));
        HistoryViewModel screen(
            {journal.context.mood(), journal.context.tags(), journal.context.clock()});
        HistorySearch &search = *screen.search();
        QSignalSpy changed(&search, &HistorySearch::resultChanged);

        search.setQuery(QStringLiteral("散步"));
        // Setting a query is announced once, however many figures change with it.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(search.summary(), summary);
        QCOMPARE(search.chartCaption(), caption);
        QCOMPARE(search.chartFrom(), from);
        QCOMPARE(search.chartTo(), to);
        QList<double> shown;
        // An empty column is turned into -1, which no real fill can be, so a gap cannot pass for a
        // column of height 0.
        for (const HistorySearchBar &bar : search.bars())
            shown.append(bar.hasValue ? bar.fill : -1);
        QCOMPARE(shown, bars);
        // A colour belongs to a column with a value; a gap must have none.
        for (const HistorySearchBar &bar : search.bars())
            QCOMPARE(bar.color.isValid(), bar.hasValue);
    }

    void anEmptyResultSaysSo()
    {
        Search s;
        s.search().setQuery(QStringLiteral("<i>下雪</i>"));
        QCOMPARE(s.search().count(), 0);
        // The query is quoted as typed, with its angle brackets unescaped, so whatever displays
        // the summary has to treat it as plain text.
        QCOMPARE(s.search().summary(), QStringLiteral("没有找到含有“<i>下雪</i>”的日子"));
        QCOMPARE(s.search().mean(), QString());
        QVERIFY(s.search().bars().isEmpty());
        s.search().clear();
        QCOMPARE(s.search().query(), QString());
        QCOMPARE(s.shown().size(), 9);
    }

    // Typing on that keeps the same days only moves the marks; any other change of the days
    // resets the rows. Without a query the rows follow the journal change by change.
    void rowsResetOnlyWhenTheDaysChange()
    {
        Search s;
        // Attached after the fixture has recorded its days, so the counts start at 0.
        QSignalSpy reset(&s.rows(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&s.rows(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&s.rows(), &QAbstractItemModel::dataChanged);

        // No query stands yet, so the new day arrives as a single insertion.
        s.journal.record(9, 5, QStringLiteral("run"));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(reset.size(), 0);

        s.search().setQuery(QStringLiteral("ru"));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(s.shown(), (QList<int>{1, 2, 3, 9}));
        // "ru" and "run" find the same four days, so the reset count stays at 1 and one
        // dataChanged brings the longer marks.
        s.search().setQuery(QStringLiteral("run"));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(s.at(9, HistorySearchListModel::NoteMarkedRole).toString(),
                 mark(QStringLiteral("run")));
        // The trailing space is ignored, so the query is the same as before and nothing is
        // signalled.
        s.search().setQuery(QStringLiteral("run "));
        QCOMPARE(changed.size(), 1);
        s.search().setQuery(QStringLiteral("runs"));
        QCOMPARE(reset.size(), 2);
        QCOMPARE(s.shown(), QList<int>{});
    }

    void foundDaysFollowTheJournalAndTheTags()
    {
        Search s;
        s.search().setQuery(QStringLiteral("读书"));
        QCOMPARE(s.shown(), (QList<int>{5, 6}));

        // A day saved, another written over, a third deleted.
        s.journal.record(10, 2, QStringLiteral("一起读书"));
        QCOMPARE(s.shown(), (QList<int>{5, 6, 10}));
        // Day 0 already has an entry; writing over it brings it into the result, as the same step
        // takes day 6 out below.
        s.journal.record(0, 9, QStringLiteral("读书到深夜"));
        QCOMPARE(s.shown(), (QList<int>{0, 5, 6, 10}));
        s.journal.record(6, 5, QStringLiteral("看电影"));
        QCOMPARE(s.shown(), (QList<int>{0, 5, 10}));
        s.journal.context.mood().remove(s.journal.day(10));
        QCOMPARE(s.shown(), (QList<int>{0, 5}));
        // Days 0 and 5 are left with scores 9 and 7. The 9 is the rewritten score, so the figures
        // follow the journal too.
        QCOMPARE(s.search().summary(), QStringLiteral("找到 2 天 · 平均 8.0 分"));

        // A removed tag names its days no more.
        s.journal.context.tags().removeTag(s.readingClub);
        // Day 5 has no note, so without its tag nothing of it matches any longer.
        QCOMPARE(s.shown(), QList<int>{0});
        QCOMPARE(s.search().count(), 1);

        s.search().clear();
        // Still nine: day 10 was added and deleted again, and the others were only written over.
        QCOMPARE(s.shown().size(), 9);

        // Changed while no query stands, the days are found as they are now: one saved at the
        // end, the first one deleted and another written over.
        s.journal.record(11, 4, QStringLiteral("读书笔记"));
        s.journal.context.mood().remove(s.journal.day(0));
        s.journal.record(3, 4, QStringLiteral("读书"));
        s.search().setQuery(QStringLiteral("读书"));
        // Day 0 is deleted, day 5 has lost its tag and day 6 has another note, so none of the
        // earlier finds may come back.
        QCOMPARE(s.shown(), (QList<int>{3, 11}));
        QCOMPARE(s.at(11, HistorySearchListModel::MatchStartRole).toInt(), 0);
        s.search().setQuery(QStringLiteral("河"));
        QCOMPARE(s.shown(), QList<int>{});
        s.search().setQuery(QStringLiteral("river"));
        // The query before found nothing. A search that narrowed the previous result would stay
        // empty here, so the whole journal has to be searched again.
        QCOMPARE(s.shown(), QList<int>{1});
    }
};

QTEST_MAIN(TestHistorySearch)
#include "tst_historysearch.moc"
