/*
 * Pins the texts, colours and numbers given for a mood score, a streak of days and a calendar
 * date. Where a slot has a partner ending in _data, that one fills a table and the slot runs once
 * per row, fetching columns by the names and types declared there, so a renamed column has to
 * change in both. Expected values are written out literally, so rewording a text or reordering the
 * quotes means changing rows too.
 */
#include "journal/DailyQuote.h"
#include "journal/Milestones.h"
#include "journal/MoodTexts.h"
#include "support/TestSetup.h"

#include <QTest>

class TestMoodTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // Two neighbouring scores share a band, and both are listed. The band numbers agree with
    // (score - 1) / 2 in whole numbers: 1 and 2 give 0, 3 and 4 give 1, 9 and 10 give 4.
    void bands_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("band");
        QTest::addColumn<QString>("mascot");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("soft");
        QTest::newRow("1") << 1 << 0 << QStringLiteral("sad") << QStringLiteral("#8fa3b8")
                           << QStringLiteral("#e5ebf1");
        QTest::newRow("2") << 2 << 0 << QStringLiteral("sad") << QStringLiteral("#8fa3b8")
                           << QStringLiteral("#e5ebf1");
        QTest::newRow("3") << 3 << 1 << QStringLiteral("low") << QStringLiteral("#a89bc4")
                           << QStringLiteral("#ece7f4");
        QTest::newRow("4") << 4 << 1 << QStringLiteral("low") << QStringLiteral("#a89bc4")
                           << QStringLiteral("#ece7f4");
        QTest::newRow("5") << 5 << 2 << QStringLiteral("calm") << QStringLiteral("#d9c29a")
                           << QStringLiteral("#f3ebdc");
        QTest::newRow("6") << 6 << 2 << QStringLiteral("calm") << QStringLiteral("#d9c29a")
                           << QStringLiteral("#f3ebdc");
        QTest::newRow("7") << 7 << 3 << QStringLiteral("good") << QStringLiteral("#f2b066")
                           << QStringLiteral("#fbead2");
        QTest::newRow("8") << 8 << 3 << QStringLiteral("good") << QStringLiteral("#f2b066")
                           << QStringLiteral("#fbead2");
        QTest::newRow("9") << 9 << 4 << QStringLiteral("happy") << QStringLiteral("#f59331")
                           << QStringLiteral("#fce2c4");
        QTest::newRow("10") << 10 << 4 << QStringLiteral("happy") << QStringLiteral("#f59331")
                            << QStringLiteral("#fce2c4");
    }
    void bands()
    {
        QFETCH(int, score);
        QFETCH(int, band);
        QFETCH(QString, mascot);
        QFETCH(QString, main);
        QFETCH(QString, soft);
        QCOMPARE(MoodTexts::scoreBand(score), band);
        QCOMPARE(MoodTexts::mascotMood(score), mascot);
        // Colours are compared as text, so the expected values need the exact lower-case #rrggbb
        // form.
        QCOMPARE(MoodTexts::scoreColor(score).main.name(), main);
        QCOMPARE(MoodTexts::scoreColor(score).soft.name(), soft);
    }

    void labels_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("label");
        // 0 and 11 lie just outside the scale of 1 to 10 and get an empty label, not that of the
        // nearest score.
        QTest::newRow("0") << 0 << QString();
        QTest::newRow("1") << 1 << QStringLiteral("糟透了");
        QTest::newRow("2") << 2 << QStringLiteral("很难过");
        QTest::newRow("3") << 3 << QStringLiteral("低落");
        QTest::newRow("4") << 4 << QStringLiteral("有点 down");
        QTest::newRow("5") << 5 << QStringLiteral("一般");
        QTest::newRow("6") << 6 << QStringLiteral("还可以");
        QTest::newRow("7") << 7 << QStringLiteral("不错");
        QTest::newRow("8") << 8 << QStringLiteral("挺好的");
        QTest::newRow("9") << 9 << QStringLiteral("很棒");
        QTest::newRow("10") << 10 << QStringLiteral("好极了");
        QTest::newRow("11") << 11 << QString();
    }
    void labels()
    {
        QFETCH(int, score);
        QFETCH(QString, label);
        QCOMPARE(MoodTexts::scoreLabel(score), label);
    }

    // Extreme scores require a reason, so the note box asks for one.
    void noteTexts_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("extreme");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("placeholder");
        // The title depends only on whether a reason is required, the placeholder also on the end
        // of the scale: 2 and 9 share a title but not a placeholder.
        const QString required = QStringLiteral("原因（必填）");
        const QString optional = QStringLiteral("随手记");
        const QString low = QStringLiteral("发生了什么？写下来会好受一些");
        const QString high = QStringLiteral("是什么让今天这么好？记下来吧");
        const QString casual = QStringLiteral("随手记一句（选填）");
        QTest::newRow("1") << 1 << true << required << low;
        QTest::newRow("2") << 2 << true << required << low;
        // 3 and 8 are the edges of the ordinary range, next to 2 and 9, so moving either limit by
        // one fails a row.
        QTest::newRow("3") << 3 << false << optional << casual;
        QTest::newRow("8") << 8 << false << optional << casual;
        QTest::newRow("9") << 9 << true << required << high;
        QTest::newRow("10") << 10 << true << required << high;
    }
    void noteTexts()
    {
        QFETCH(int, score);
        QFETCH(bool, extreme);
        QFETCH(QString, title);
        QFETCH(QString, placeholder);
        QCOMPARE(MoodTexts::isExtreme(score), extreme);
        QCOMPARE(MoodTexts::noteTitle(score), title);
        QCOMPARE(MoodTexts::notePlaceholder(score), placeholder);
    }

    // The text belongs to the last milestone reached, and next is strictly later than the day
    // count: at 7 the text is that of 7 and next is 14, and at 8 both are unchanged.
    void milestones_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("isMilestone");
        QTest::addColumn<int>("next"); // 0: none left
        QTest::addColumn<QString>("text");
        const QString start = QStringLiteral("连续记录，好的开始");
        // No milestone is reached yet at 0, so the text of the first one, 3, is used.
        QTest::newRow("0") << 0 << false << 3 << start;
        QTest::newRow("3") << 3 << true << 7 << start;
        QTest::newRow("7") << 7 << true << 14 << QStringLiteral("一周打卡完成，真棒");
        QTest::newRow("8") << 8 << false << 14 << QStringLiteral("一周打卡完成，真棒");
        QTest::newRow("14") << 14 << true << 30 << QStringLiteral("连续两周，了不起");
        QTest::newRow("30") << 30 << true << 60 << QStringLiteral("满一个月，已经成为习惯了");
        QTest::newRow("60") << 60 << true << 100 << QStringLiteral("两个月啦，稳稳的");
        QTest::newRow("199") << 199 << false << 200 << QStringLiteral("100 天达成，珍贵的里程碑");
        QTest::newRow("200") << 200 << true << 365 << QStringLiteral("200 天！这份坚持闪闪发光");
        QTest::newRow("364") << 364 << false << 365 << QStringLiteral("200 天！这份坚持闪闪发光");
        QTest::newRow("365") << 365 << true << 0 << QStringLiteral("整整一年的陪伴，你真了不起");
        // Past 365 nothing is left to reach: the last text stays, while isMilestone holds on the
        // exact day only.
        QTest::newRow("1000") << 1000 << false << 0 << QStringLiteral("整整一年的陪伴，你真了不起");
    }
    void milestones()
    {
        QFETCH(int, days);
        QFETCH(bool, isMilestone);
        QFETCH(int, next);
        QFETCH(QString, text);
        QCOMPARE(Milestones::isMilestone(days), isMilestone);
        // The table's 0 is turned into an empty optional here, so a function that returned 0
        // itself would fail.
        QCOMPARE(Milestones::nextMilestone(days), next ? std::optional<int>(next) : std::nullopt);
        QCOMPARE(Milestones::milestoneText(days), text);
    }

    void dayHash()
    {
        // 2373557315 is above 2147483647, the largest signed 32-bit number, so the expected values
        // are unsigned. The next day's hash is larger by one, in step with the indexes 19 and 20
        // in the quote rows.
        QCOMPARE(DailyQuote::dayHash(QDate(2025, 1, 1)), quint32(2373557315u));
        QCOMPARE(DailyQuote::dayHash(QDate(2025, 1, 2)), quint32(2373557316u));
    }

    // The index checks which quote a date picks and the text checks what stands at that place, so
    // a quote inserted before it fails on the text even where the index holds.
    void quoteOfDay_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("quote");
        QTest::newRow("2025-01-01")
            << QDate(2025, 1, 1) << 19 << QStringLiteral("今天也要好好吃饭、好好睡觉呀。");
        QTest::newRow("2025-01-02")
            << QDate(2025, 1, 2) << 20 << QStringLiteral("接纳此刻的不完美，也是一种勇敢。");
        QTest::newRow("2024-02-29")
            << QDate(2024, 2, 29) << 11 << QStringLiteral("不必和谁比较，你有自己的节奏。");
        QTest::newRow("2026-12-31")
            << QDate(2026, 12, 31) << 3 << QStringLiteral("难过的时候，记得你也曾被温柔以待。");
    }
    void quoteOfDay()
    {
        QFETCH(QDate, date);
        QFETCH(int, index);
        QFETCH(QString, quote);
        QCOMPARE(DailyQuote::quoteIndex(date), index);
        QCOMPARE(DailyQuote::quoteFor(date), quote);
    }

    void dailyQuoteUsesLocalDate()
    {
        // 00:30 on 2 January in Shanghai is still 1 January in UTC.
        const FixedClock clock = clockAt("2025-01-02T00:30:00", "Asia/Shanghai");
        // 2 January picks index 20, as in the rows above; the UTC date would pick 19.
        QCOMPARE(DailyQuote::dailyQuote(clock), DailyQuote::QUOTES[20]);
    }
};

QTEST_GUILESS_MAIN(TestMoodTexts)
#include "tst_moodtexts.moc"
