/*
 * Puts several days into a MoodStore with one putDays call and checks that the text left under the
 * mood key is, byte for byte, what envelope() gives for the resulting state. Days builds the
 * drafts; storage has to be filled before hydratedStore makes the store. The same rows also drive
 * a test that splits one import into runs of different lengths and compares each result with a
 * single run. Clock and random seed are fixed so that ids and times can be compared.
 */
#include "base/RandomSource.h"
#include "journal/MoodStore.h"
#include "storage/StorageKeys.h"
#include "support/HydratedStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

// The days a test hands over: a note and tags for each, as an import gives them.
struct Days
{
    // Has to be declared before tagViews, which is built from these elements and refers to their
    // bytes.
    std::vector<QByteArray> tags = {"p_work", "c_1"};
    std::vector<QByteArrayView> tagViews{tags.cbegin(), tags.cend()};
    std::vector<MoodStore::DayDraft> drafts;

    // Each draft takes the first tagCount of the two tags: 0 gives none, 1 gives p_work, 2 gives
    // both. A larger or negative count breaks the precondition of span::first.
    void add(qint32 date, int score, QByteArrayView note, int tagCount)
    {
        drafts.push_back(
            {date, score, note, std::span<const QByteArrayView>(tagViews).first(size_t(tagCount))});
    }
};

} // namespace

// Days put into the journal at once are stored as the envelope of the new state, whether the
// store writes the text its new entries share or writes the state out anew.
class TestMoodStorePutDays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void storesTheEnvelopeOfTheNewState_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray entry =
            R"({"id":"m1","entryDate":"2025-06-01","score":4,"note":"旧","tagIds":[],)"
            R"("createdAt":"2025-06-01T08:00:00.000Z","updatedAt":"2025-06-01T08:00:00.000Z"})";
        QTest::newRow("nothing stored") << QByteArray();
        QTest::newRow("an empty journal")
            << QByteArray(R"({"state":{"entries":{},"deletedDates":[]},"version":0})");
        QTest::newRow("entries here, one under a key that is not a date")
            << QByteArray(R"({"state":{"entries":{"2025-06-01":)" + entry +
                          R"(,"旧键":{"id":"x","score":"7"}},"deletedDates":[]},"version":0})");
        // 2025-06-03 is queued for deletion and also imported by both tests, so it has to leave
        // the queue, while 2025-05-30 is never imported.
        QTest::newRow("queued deletions, one of an imported day, with times")
            << QByteArray(R"({"state":{"entries":{"2025-06-01":)" + entry +
                          R"(},"deletedDates":["2025-06-03","2025-05-30"],"deletedAt":)"
                          R"({"2025-06-03":"2025-06-04T01:00:00.000Z",)"
                          R"("2025-05-30":"2025-06-04T02:00:00.000Z"}},"version":0})");
        QTest::newRow("members this version does not know")
            << QByteArray(R"({"state":{"entries":null,"deletedDates":"x","later":[1,2]},)"
                          R"("version":0})");
    }

    void storesTheEnvelopeOfTheNewState()
    {
        QFETCH(QByteArray, stored);
        MemoryStorage storage;
        if (!stored.isEmpty())
            storage.values.insert(StorageKeys::mood, stored);
        const FixedClock clock = clockAt("2025-06-10T08:00:00");
        SeededRandom random(3);
        auto store = hydratedStore<MoodStore>(storage, clock, random);

        Days days;
        days.add(20250602, 7, "早\n\"引号\"", 2);
        // February has no 31st, so this draft is dropped; it stands between two real days to show
        // that those on either side still go in.
        days.add(20250231, 5, "不是真的一天", 0);
        days.add(20250603, 3, "", 1);
        store->putDays(days.drafts);

        const QByteArray written = storage.values.value(StorageKeys::mood);
        QCOMPARE(written, store->envelope());
        QVERIFY(store->entries().findDate(20250602));
        QVERIFY(store->entries().findDate(20250603));
        QVERIFY(!store->entries().findDate(20250231));
        QVERIFY(!store->deletedDates().contains(QStringLiteral("2025-06-03")));

        // Read back, the stored text gives the same journal.
        MemoryStorage copy;
        copy.values.insert(StorageKeys::mood, written);
        auto reread = hydratedStore<MoodStore>(copy, clock, random);
        QCOMPARE(reread->entries(), store->entries());
        QCOMPARE(reread->deletedDates(), store->deletedDates());
        QCOMPARE(reread->envelope(), written);
    }

    // A large import is written in runs side by side: whatever the runs, the stored bytes and
    // the journal are those of one run, ids included.
    void runsSideBySideStoreWhatOneRunStores_data() { storesTheEnvelopeOfTheNewState_data(); }

    void runsSideBySideStoreWhatOneRunStores()
    {
        QFETCH(QByteArray, stored);
        const FixedClock clock = clockAt("2025-06-10T08:00:00");
        Days days;
        // The first run holds no real day, and one day is here already.
        for (const qint32 date : {20250229, 20250230, 20250231, 20250431, 20250631})
            days.add(date, 5, "不是真的一天", 0);
        // Scores cover 1 to 10 (day 9 gives 10, day 10 gives 1) and tag counts 0 to 2; every third
        // day has a note with a line break and quotes, which JSON must escape.
        for (int day = 1; day <= 28; ++day)
            days.add(20250700 + day, day % 10 + 1, day % 3 ? "晴" : "雨\n\"伞\"", day % 3);
        days.add(20250601, 8, "导入的", 1);
        days.add(20250603, 2, "", 0);

        // Starts from the same stored text and a random source seeded anew with 3 on each call;
        // with one source shared between the stores, the ids could differ.
        const auto put = [&](qsizetype daysPerRun, MemoryStorage &storage) {
            if (!stored.isEmpty())
                storage.values.insert(StorageKeys::mood, stored);
            SeededRandom random(3);
            auto store = hydratedStore<MoodStore>(storage, clock, random);
            store->putDays(days.drafts, daysPerRun);
            return store;
        };
        MemoryStorage whole;
        const auto oneRun = put(1000, whole);
        // 28 days in July plus 1 and 3 June make 30; the five impossible dates add nothing, and
        // stored entries may raise the count.
        QVERIFY(oneRun->entries().size() >= 30);
        // All 35 drafts fit in one run of 1000. Runs of 1 or 3 begin with nothing but impossible
        // dates, while a first run of 7 mixes five of them with two July days.
        for (const qsizetype daysPerRun : {1, 3, 7}) {
            MemoryStorage storage;
            const auto runs = put(daysPerRun, storage);
            QCOMPARE(storage.values.value(StorageKeys::mood),
                     whole.values.value(StorageKeys::mood));
            QCOMPARE(runs->entries(), oneRun->entries());
            QCOMPARE(runs->envelope(), oneRun->envelope());
        }
    }

    void aDayThatIsHereKeepsItsIdentity()
    {
        MemoryStorage storage;
        const FixedClock clock = clockAt("2025-06-10T08:00:00");
        SeededRandom random(3);
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        store->upsert({QStringLiteral("2025-06-02"), 9, QStringLiteral("我的"), {}});
        // Copied before the import, so that the old id and creation time are still at hand
        // afterwards.
        const MoodEntry mine = *store->getByDate(QStringLiteral("2025-06-02"));

        Days days;
        days.add(20250601, 2, "新的", 0);
        days.add(20250602, 7, "导入的", 1);
        store->putDays(days.drafts);

        const MoodEntry after = *store->getByDate(QStringLiteral("2025-06-02"));
        QCOMPARE(after.id(), mine.id());
        QCOMPARE(after.createdAt(), mine.createdAt());
        QCOMPARE(after.note(), QStringLiteral("导入的"));
        QCOMPARE(storage.values.value(StorageKeys::mood), store->envelope());
        // The new day follows the one already here although its date is earlier: entries keep the
        // order of insertion, not of date.
        QCOMPARE(store->entries().keyAt(1), QStringLiteral("2025-06-01"));
    }
};

QTEST_GUILESS_MAIN(TestMoodStorePutDays)
#include "tst_moodstoreputdays.moc"
