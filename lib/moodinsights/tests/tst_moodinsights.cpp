/*
 * Checks the t distribution, the Welch comparison of tags and the facts and text of past periods.
 * The first two run from data tables with reference figures, and journal builds a small diary in
 * which each day has exactly one of two tags. The period test uses fixed dates for today, so no
 * result depends on the clock.
 */
#include <QTest>

#include <moodinsights/InsightWriter.h>
#include <moodinsights/StudentT.h>
#include <moodinsights/TagDifferences.h>

using insights::JournalDay;
using insights::Lean;

namespace {

// Takes plain numbers and does no validity check, so tests must pass real dates.
calendar::Day dayOf(int y, unsigned m, unsigned d)
{
    return std::chrono::sys_days(std::chrono::year(y) / std::chrono::month(m) / d);
}

// Days from 1 March 2026 on, the ones with `tag` first.
std::vector<JournalDay> journal(const std::vector<int> &with, const std::vector<int> &without,
                                const std::string &tag = "散步")
{
    // Every day gets its own consecutive date, and the days without the tag carry "其他". The two
    // tags therefore split the journal completely and mirror each other in every comparison.
    std::vector<JournalDay> days;
    calendar::Day next = dayOf(2026, 3, 1);
    for (int score : with)
        days.push_back({next, score, {tag}}), next += std::chrono::days(1);
    for (int score : without)
        days.push_back({next, score, {"其他"}}), next += std::chrono::days(1);
    return days;
}

} // namespace

// Reference figures computed apart from this code, by integrating the t density at high precision.
class TestMoodInsights : public QObject
{
    Q_OBJECT

private slots:
    // All expected values are 0.975 quantiles. One degree of freedom has the heaviest tail and
    // needs the widest bracket, 4.5 covers fractional degrees, and 1000 comes close to the normal
    // value of about 1.96.
    void studentTQuantiles_data()
    {
        QTest::addColumn<double>("freedom");
        QTest::addColumn<double>("expected");
        QTest::newRow("1") << 1.0 << 12.7062047362;
        QTest::newRow("2") << 2.0 << 4.30265272975;
        QTest::newRow("Welch's fractional 4.5") << 4.5 << 2.6589123472;
        QTest::newRow("10") << 10.0 << 2.22813885199;
        QTest::newRow("30") << 30.0 << 2.0422724563;
        QTest::newRow("1000") << 1000.0 << 1.96233908083;
    }
    void studentTQuantiles()
    {
        QFETCH(double, freedom);
        QFETCH(double, expected);
        QVERIFY2(std::abs(insights::studentTQuantile(0.975, freedom) - expected) < 1e-8,
                 qPrintable(QString::number(insights::studentTQuantile(0.975, freedom), 'g', 12)));
        // The distribution is symmetric about zero, so the 0.025 quantile must be the negative of
        // the 0.975 one; this covers the branch for p below one half.
        QVERIFY(std::abs(insights::studentTQuantile(0.025, freedom) + expected) < 1e-8);
        // Independent of the row; it checks the cdf directly at a fractional degree of freedom,
        // not just through its inverse.
        QVERIFY(std::abs(insights::studentTCdf(1.5, 3.7) - 0.893200915399) < 1e-9);
    }

    void welchIntervals_data()
    {
        QTest::addColumn<std::vector<int>>("with");
        QTest::addColumn<std::vector<int>>("without");
        QTest::addColumn<std::vector<double>>("expected"); // means, difference, low, high
        QTest::addColumn<int>("lean");
        // The scores sum to 45 over 6 days and 35 over 7, hence means of 7.5 and 5.0. The lower
        // bound of 1.07 is above zero, which makes the lean clear.
        QTest::newRow("clearly better")
            << std::vector{8, 7, 9, 6, 8, 7} << std::vector{5, 6, 4, 5, 7, 3, 5}
            << std::vector{7.5, 5.0, 2.5, 1.07090691987, 3.92909308013} << int(Lean::clearlyBetter);
        QTest::newRow("a small difference stays unclear")
            << std::vector{6, 7, 5, 6, 8} << std::vector{5, 7, 6, 8, 4, 6, 7}
            << std::vector{6.4, 6.14285714286, 0.257142857143, -1.35665114532, 1.87093685961}
            << int(Lean::unclear);
        // The first side has variance 0 and the second 2.5, so the spread is sqrt(2.5 / 5) = 0.707
        // with 4 degrees of freedom. The margin is 2.776 * 0.707 = 1.963 around a difference of 3.
        QTest::newRow("one side without spread")
            << std::vector{7, 7, 7, 7, 7} << std::vector{3, 5, 4, 6, 2}
            << std::vector{7.0, 4.0, 3.0, 1.03675683852, 4.96324316148} << int(Lean::clearlyBetter);
        // The same scores as the row above with the sides exchanged, so the difference and both
        // bounds change sign and the bounds trade places.
        QTest::newRow("clearly worse, sides swapped")
            << std::vector{3, 5, 4, 6, 2} << std::vector{7, 7, 7, 7, 7}
            << std::vector{4.0, 7.0, -3.0, -4.96324316148, -1.03675683852}
            << int(Lean::clearlyWorse);
    }
    void welchIntervals()
    {
        QFETCH(std::vector<int>, with);
        QFETCH(std::vector<int>, without);
        QFETCH(std::vector<double>, expected);
        QFETCH(int, lean);
        // The span covers all of 2026, so no generated day falls outside it.
        const auto found = insights::tagDifferences(journal(with, without), dayOf(2026, 1, 1),
                                                    dayOf(2026, 12, 31));
        // "其他" is on every day without the tag, so it is compared too, the other way round.
        QCOMPARE(found.size(), std::size_t(2));
        // Results are sorted by difference, so the tag comes first when it is better and last when
        // it is worse; it has to be looked up by name.
        const auto &tag = found[0].tag == "散步" ? found[0] : found[1];
        QCOMPARE(tag.daysWith, int(with.size()));
        QCOMPARE(tag.daysWithout, int(without.size()));
        // The order must match the expected column: both means, the difference, then the low and
        // high bounds.
        const double got[] = {tag.meanWith, tag.meanWithout, tag.difference, tag.low, tag.high};
        for (int i = 0; i < 5; ++i)
            QVERIFY2(std::abs(got[i] - expected[i]) < 1e-8,
                     qPrintable(QStringLiteral("member %1: %2").arg(i).arg(got[i], 0, 'g', 12)));
        QCOMPARE(int(tag.lean), lean);
    }

    void tagsNeedFiveDaysEachSideWithinTheSpan()
    {
        auto days = journal({8, 7, 9, 6, 8, 7}, {5, 6, 4, 5, 7, 3, 5});
        // Four days with "咖啡" are too few, however different; a tag twice on a day counts once.
        for (int i = 0; i < 4; ++i)
            days[i].tags.push_back("咖啡");
        // Without the once-a-day rule this would make daysWith 7 instead of 6.
        days[0].tags.push_back("散步");
        // Days outside the span count on neither side.
        days.push_back({dayOf(2025, 12, 31), 1, {"散步"}});
        // An untagged day would still raise daysWithout for every tag if the span did not exclude
        // it.
        days.push_back({dayOf(2027, 1, 1), 10, {}});
        const auto found = insights::tagDifferences(days, dayOf(2026, 1, 1), dayOf(2026, 12, 31));
        QCOMPARE(found.size(), std::size_t(2));
        // "散步" leads with 2.5 and "其他" follows with -2.5, which also checks the sort order.
        QCOMPARE(found[0].tag, std::string("散步"));
        QCOMPARE(found[0].daysWith, 6);
        QCOMPARE(found[0].daysWithout, 7);
        QCOMPARE(found[0].difference, 2.5);
        QCOMPARE(found[1].tag, std::string("其他"));
        QCOMPARE(found[1].difference, -2.5);
        QCOMPARE(int(found[1].lean), int(Lean::clearlyWorse));

        // Four days against five fail the minimum for both tags: one has too few days with it, the
        // other too few without it.
        QVERIFY(insights::tagDifferences(journal({8, 7, 9, 6}, {5, 6, 4, 5, 7}), dayOf(2026, 1, 1),
                                         dayOf(2026, 12, 31))
                    .empty());
    }

    void pastPeriodsAreNamedByTheirSpan()
    {
        std::vector<JournalDay> days;
        // Fifteen days score 4 and sixteen score 6, a sum of 156 for December.
        for (unsigned d = 1; d <= 31; ++d)
            days.push_back({dayOf(2025, 12, d), d <= 15 ? 4 : 6, {}});
        // The only November day, so the previous month's mean is exactly 5.0.
        days.push_back({dayOf(2025, 11, 20), 5, {}});
        const calendar::Day today = dayOf(2026, 1, 4);

        const auto december =
            insights::factsOf(insights::Period::month, dayOf(2025, 12, 9), today, days);
        QVERIFY(!december.current);
        QCOMPARE(december.recordedDays, 31);
        QCOMPARE(december.elapsedDays, 31);
        QCOMPARE(december.meanTenths, 50); // (15 × 4 + 16 × 6) / 31 = 5.03
        QCOMPARE(december.previousMeanTenths.value_or(-1), 50);
        const std::string text = insights::summaryText(december);
        QVERIFY2(text.starts_with("2025年12月你记录了 31 天心情"), text.c_str());
        // Both means are 50 tenths, so the change is 0 and the text takes the steady wording.
        QVERIFY2(text.find("和上个月的 5.0 分差不多") != std::string::npos, text.c_str());

        // No entry falls in January, yet four days of the month have elapsed, which leads to the
        // text for an empty period.
        const auto thisMonth = insights::factsOf(insights::Period::month, today, days);
        QVERIFY(thisMonth.current);
        QCOMPARE(thisMonth.elapsedDays, 4);
        QVERIFY(insights::summaryText(thisMonth).starts_with("这个月还没有心情记录"));

        const auto lastYear =
            insights::factsOf(insights::Period::year, dayOf(2025, 6, 1), today, days);
        // The 31 December days and the one in November make 32; the past year goes by its label
        // instead of "今年".
        QVERIFY(insights::summaryText(lastYear).starts_with("2025年你记录了 32 天心情"));
        // A period after today has no elapsed days.
        QCOMPARE(
            insights::factsOf(insights::Period::week, dayOf(2026, 2, 1), today, days).elapsedDays,
            0);
    }
};

// Runs the tests without creating an application object; the moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestMoodInsights)
#include "tst_moodinsights.moc"
