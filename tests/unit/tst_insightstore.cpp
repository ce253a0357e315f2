/*
 * Checks that a store of insight records keeps periods and spans apart, writes each change through
 * to key-value storage and reads it back. A store test builds a MemoryStorage, constructs the
 * store over it and waits for hydration, because saved records arrive only once the event loop
 * runs; then it sets and reads records and compares the stored bytes. Records go in as
 * order-keeping JSON, so whole envelopes can be compared literally. The table-driven test at the
 * end leaves the store aside and checks the typed view that Insight::fromJson makes of one record.
 */
#include "insights/InsightStore.h"
#include "storage/StorageKeys.h"
#include "support/Golden.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QtTest>

namespace {

OrderedJson parsed(const char *text)
{
    return OrderedJson::parse(text);
}

// Kept as compact text because the same bytes serve twice: parsed as input for setInsight, and
// pasted into the expected envelopes. A space added here would break those byte comparisons.
const char *const kWeek = R"({"insight":"本周你记录了 5 天，心情整体平稳。","source":"local",)"
                          R"("generatedAt":"2025-01-01T00:00:00.000Z","periodLabel":"本周",)"
                          R"("recordedDays":5})";
const char *const kMonth = R"({"insight":"这个月运动的日子心情更好。","source":"ai",)"
                           R"("generatedAt":"2025-01-01T00:00:00.000Z","periodLabel":"本月",)"
                           R"("recordedDays":12,"model":"mini"})";
const char *const kYear = R"({"insight":"这一年你坚持记录了很多天。","source":"local"})";

} // namespace

class TestInsightStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void envelopeAfterOperations()
    {
        // Declared before the store, so it is destroyed after it; the store writes into it on each
        // change.
        MemoryStorage storage;
        InsightStore store(storage);
        QTRY_VERIFY(store.hasHydrated());
        store.setInsight(QStringLiteral("week"), QDate(2024, 12, 26), parsed(kWeek));
        store.setInsight(QStringLiteral("month"), QDate(2024, 12, 1), parsed(kMonth));
        // Same period and day as the first call, with the month's record set in between, so the
        // golden file also pins down what a repeated key does to the content and its order.
        store.setInsight(QStringLiteral("week"), QDate(2024, 12, 26),
                         parsed(R"({"insight":"这周你多次提到朋友，和他们在一起时更开心。",)"
                                R"("source":"ai","generatedAt":"2025-01-01T00:05:00.000Z",)"
                                R"("periodLabel":"本周","recordedDays":6})"));
        QCOMPARE_GOLDEN(QStringLiteral("insight-envelope.json"),
                        storage.values.value(StorageKeys::insight));
    }

    void periodsAreKeptApart()
    {
        MemoryStorage storage;
        InsightStore store(storage);
        QTRY_VERIFY(store.hasHydrated());
        store.setInsight(QStringLiteral("week"), parsed(kWeek));
        store.setInsight(QStringLiteral("month"), parsed(kMonth));
        QVERIFY(!store.insight(QStringLiteral("year")));
        store.setInsight(QStringLiteral("year"), parsed(kYear));
        QCOMPARE(store.insight(QStringLiteral("week")), parsed(kWeek));
        QCOMPARE(store.insight(QStringLiteral("month")), parsed(kMonth));
        QCOMPARE(store.insight(QStringLiteral("year")), parsed(kYear));

        store.clear();
        for (const char *period : {"week", "month", "year"})
            QVERIFY(!store.insight(QString::fromLatin1(period)));
        // Clearing writes both maps back empty; it does not remove the storage key.
        QCOMPARE(storage.values.value(StorageKeys::insight),
                 QByteArray(R"({"state":{"byPeriod":{},"bySpan":{}},"version":0})"));
        // Three calls of setInsight and one clear make four writes. Hydrating and reading must add
        // none.
        QCOMPARE(storage.writes.size(), 4);
    }

    void hydratesAfterTheEventLoop()
    {
        MemoryStorage storage;
        // This envelope has a field the store does not use, "seen", and no "bySpan". Both matter
        // for the comparison at the end of the test.
        storage.values.insert(StorageKeys::insight, QByteArray(R"({"state":{"seen":true,)") +
                                                        R"("byPeriod":{"month":)" + kMonth +
                                                        R"(}},"version":0})");
        InsightStore store(storage);
        // The record is already in storage, but no event has been processed yet, so the store
        // still answers with nothing.
        QVERIFY(!store.insight(QStringLiteral("month")));

        QTRY_VERIFY(store.hasHydrated());
        QCOMPARE(store.insight(QStringLiteral("month")), parsed(kMonth));
        store.setInsight(QStringLiteral("week"), parsed(kYear));
        // The unused field is carried through the rewrite and comes after the two maps, the absent
        // "bySpan" is filled in empty, and the hydrated month stays ahead of the new week.
        QCOMPARE(storage.values.value(StorageKeys::insight),
                 QByteArray(QByteArray(R"({"state":{"byPeriod":{"month":)") + kMonth +
                            R"(,"week":)" + kYear + R"(},"bySpan":{},"seen":true},"version":0})"));
    }

    // Records by span; an older version's record under the bare period name stands for the
    // current span only, and only until that span has one of its own.
    void spansAndTheOlderBarePeriod()
    {
        MemoryStorage storage;
        storage.values.insert(StorageKeys::insight,
                              QByteArray(R"({"state":{"byPeriod":{"month":)") + kMonth +
                                  R"(}},"version":0})");
        InsightStore store(storage);
        QTRY_VERIFY(store.hasHydrated());
        const QString month = QStringLiteral("month");
        const QDate june(2025, 6, 1);
        const QDate may(2025, 5, 1);
        QCOMPARE(store.insight(month, june, true), parsed(kMonth));
        QVERIFY(!store.insight(month, may, false));
        QVERIFY(!store.insight(QStringLiteral("week"), june, true));

        // The week's text is used as May's record only to tell it from the bare month record; the
        // period comes from the argument, not from the JSON.
        store.setInsight(month, may, parsed(kWeek));
        QCOMPARE(store.insight(month, may, false), parsed(kWeek));
        QCOMPARE(store.insight(month, june, true), parsed(kMonth));
        store.setInsight(month, june, parsed(kYear));
        QCOMPARE(store.insight(month, june, true), parsed(kYear));
        QCOMPARE(store.insight(month, may, false), parsed(kWeek));
        // A span of the year keyed by the same day is the year's own.
        QVERIFY(!store.insight(QStringLiteral("year"), june, false));
        // A span's key is the period name, a space and the ISO date, which keeps a month and a
        // year starting on one day apart. The bare record stays in "byPeriod" even after June has
        // its own.
        QCOMPARE(storage.values.value(StorageKeys::insight),
                 QByteArray(QByteArray(R"({"state":{"byPeriod":{"month":)") + kMonth +
                            R"(},"bySpan":{"month 2025-05-01":)" + kWeek +
                            R"(,"month 2025-06-01":)" + kYear + R"(}},"version":0})"));
        store.clear();
        // Had clear emptied only the spans, the bare month record would answer for June again
        // here.
        QVERIFY(!store.insight(month, june, true));
        QVERIFY(!store.insight(month, may, false));
    }

    void missingByPeriodReadsEmpty()
    {
        MemoryStorage storage;
        storage.values.insert(StorageKeys::insight, R"({"state":{},"version":0})");
        InsightStore store(storage);
        QTRY_VERIFY(store.hasHydrated());
        QVERIFY(!store.insight(QStringLiteral("week")));
        store.setInsight(QStringLiteral("week"), parsed(kYear));
        QCOMPARE(store.insight(QStringLiteral("week")), parsed(kYear));
    }

    void typedView_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("insight");
        QTest::addColumn<QString>("periodLabel");
        QTest::addColumn<qint64>("recordedDays"); // -1: none
        QTest::addColumn<bool>("isAi");

        QTest::newRow("from the service")
            << QByteArray(kMonth) << QStringLiteral("这个月运动的日子心情更好。")
            << QStringLiteral("本月") << qint64(12) << true;
        // A whole number written as 5.0 counts as 5, while 2.5 further down gives no count instead
        // of being rounded.
        QTest::newRow("made here, count written as float")
            << QByteArray(R"({"insight":"平稳","source":"local","recordedDays":5.0})")
            << QStringLiteral("平稳") << QString() << qint64(5) << false;
        QTest::newRow("empty") << QByteArray("{}") << QString() << QString() << qint64(-1) << false;
        // The source is compared with its case, so "AI" is not "ai", and the string "5" is not
        // converted to a number.
        QTest::newRow("other types")
            << QByteArray(R"({"insight":3,"source":"AI","periodLabel":null,"recordedDays":"5"})")
            << QString() << QString() << qint64(-1) << false;
        QTest::newRow("fractional count") << QByteArray(R"({"recordedDays":2.5})") << QString()
                                          << QString() << qint64(-1) << false;
        QTest::newRow("not an object")
            << QByteArray(R"(["ai"])") << QString() << QString() << qint64(-1) << false;
    }

    void typedView()
    {
        QFETCH(QByteArray, record);
        QFETCH(qint64, recordedDays);
        const Insight insight =
            Insight::fromJson(OrderedJson::parse(record.cbegin(), record.cend()));
        QTEST(insight.insight, "insight");
        QTEST(insight.periodLabel, "periodLabel");
        // The column cannot hold an empty optional, so -1 stands for it; no row may use -1 as a
        // real count.
        QCOMPARE(insight.recordedDays.value_or(-1), recordedDays);
        QTEST(insight.isAi(), "isAi");
    }
};

// No GUI is needed, but the core application this macro creates supplies the event loop that
// hydration waits for.
QTEST_GUILESS_MAIN(TestInsightStore)
#include "tst_insightstore.moc"
