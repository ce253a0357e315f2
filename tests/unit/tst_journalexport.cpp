/*
 * Fills a journal through AppContext, with the clock and the random source under the test's
 * control, and compares the result of JournalExport::text with exact bytes. Each case waits until
 * both the mood store and the tag store have hydrated before it goes on. The filled journal is
 * checked against a golden file, the empty one against a literal.
 */
#include "base/RandomSource.h"
#include "journal/JournalExport.h"
#include "program/AppContext.h"
#include "support/Golden.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QTest>

// The export text, byte for byte: member order, newest entry first, the indentation, Chinese
// text as itself, escapes where JSON needs them, and no line break at the end.
class TestJournalExport : public QObject
{
    Q_OBJECT

    [[nodiscard]] static bool waitForHydration(AppContext &context)
    {
        // qWaitFor runs the event loop while it polls, which lets hydration finish. It returns
        // false on a timeout, and the callers' QVERIFY makes that a failure.
        return QTest::qWaitFor(
            [&] { return context.mood().hasHydrated() && context.tags().hasHydrated(); });
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void journalWithNotesAndCustomTags()
    {
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-06-10T21:15:00");
        ScriptedRandom random({0.5, 0.25, 0.75});
        AppContext context(storage, clock, random);
        QVERIFY(waitForHydration(context));

        const Tag coffee = context.tags().addTag(QStringLiteral("咖啡"));
        clock.advanceMSecs(1000);
        const Tag cat = context.tags().addTag(QStringLiteral("猫"));
        // Saved out of date order, and one date saved twice, so the order is the export's own.
        context.mood().upsert({QStringLiteral("2025-06-08"),
                               3,
                               QStringLiteral("加班到很晚"),
                               {QStringLiteral("p_overtime"), QStringLiteral("p_stress")}});
        clock.advanceMSecs(60'000);
        // The note holds quotes, a line break and a backslash, all of which JSON has to escape.
        // The custom tags are given in the reverse of the order they were created in.
        context.mood().upsert({QStringLiteral("2025-06-10"),
                               9,
                               QStringLiteral("和\"小猫\"晒太阳\n一整个下午\\"),
                               {cat.id, coffee.id, QStringLiteral("p_rest")}});
        clock.advanceMSecs(60'000);
        // An entry with neither note nor tags shows how empty values are written.
        context.mood().upsert({QStringLiteral("2025-06-09"), 6, QString(), {}});
        clock.advanceMSecs(60'000);
        // The fourth save for three dates: score, note and tags all differ from the first save of
        // this day, so the golden file shows which of them are exported.
        context.mood().upsert({QStringLiteral("2025-06-08"),
                               4,
                               QStringLiteral("早点睡了"),
                               {QStringLiteral("p_sleep")}});
        // Moves the clock well past the last save, with a fraction of a second, so the export time
        // cannot be mistaken for an entry's time.
        clock.setLocal(QStringLiteral("2025-06-15T09:30:00.250"));

        QCOMPARE_GOLDEN(QStringLiteral("export.json"),
                        JournalExport::text(context.mood(), context.tags(), context.clock()));
    }

    void emptyJournal()
    {
        MemoryStorage storage;
        const FixedClock clock = clockAt("2025-06-15T09:30:00");
        ScriptedRandom random({0.5});
        AppContext context(storage, clock, random);
        QVERIFY(waitForHydration(context));

        // The clock is set in local time and the export writes UTC: 09:30 comes out as 01:30Z,
        // eight hours earlier. Empty lists are written as [] and not left out.
        QCOMPARE(JournalExport::text(context.mood(), context.tags(), context.clock()),
                 QByteArrayLiteral("{\n"
                                   "  \"app\": \"Velto\",\n"
                                   "  \"exportedAt\": \"2025-06-15T01:30:00.000Z\",\n"
                                   "  \"entries\": [],\n"
                                   "  \"customTags\": []\n"
                                   "}"));
    }
};

QTEST_MAIN(TestJournalExport)
#include "tst_journalexport.moc"
