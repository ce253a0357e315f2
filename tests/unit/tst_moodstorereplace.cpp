// Replacing the whole journal at once, as a sync applies what it pulled, and keeping the changes
// made here since a mark.
#include "base/RandomSource.h"
#include "journal/MoodStore.h"
#include "storage/StorageKeys.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QTest>

Q_DECLARE_METATYPE(MoodStore::Draft)

namespace {

MoodStore::Draft draft(const char *date, int score, const char *note = "", QStringList tags = {})
{
    return {QString::fromLatin1(date), score, QString::fromUtf8(note), std::move(tags)};
}

QStringList keysOf(const MoodStore &store)
{
    QStringList keys;
    for (qsizetype i = 0; i < store.entries().size(); ++i)
        keys.append(store.entries().keyAt(i));
    return keys;
}

// A mood store on its own storage, hydrated.
struct Journal
{
    Journal()
        : store(storage, clock, random)
    {
        if (!QTest::qWaitFor([this] { return store.hasHydrated(); }))
            qFatal("store did not hydrate");
    }

    [[nodiscard]] qsizetype moodWrites() const
    {
        return std::count_if(storage.writes.cbegin(), storage.writes.cend(),
                             [](const auto &write) { return write.first == StorageKeys::mood; });
    }

    MemoryStorage storage;
    FixedClock clock = clockAt("2025-06-15T09:30:00");
    SeededRandom random{11};
    MoodStore store;
};

} // namespace

class TestMoodStoreReplace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // One change, one write, and exactly the state of clearAll followed by an upsert per draft.
    void replaceAllIsClearAllAndUpsertsInOneWrite_data()
    {
        QTest::addColumn<bool>("startFilled");
        QTest::addColumn<QList<MoodStore::Draft>>("drafts");

        const QList<MoodStore::Draft> pulled = {
            draft("2025-06-10", 3, "下雨", {QStringLiteral("p_weather")}),
            draft("2025-06-12", 7),
            draft("2025-06-10", 8, "放晴了", {QStringLiteral("p_fun"), QStringLiteral("c_x")}),
            draft("2025-05-01", 5, "劳动节"),
        };
        QTest::newRow("empty journal, a date twice") << false << pulled;
        QTest::newRow("filled journal with queued deletions") << true << pulled;
        QTest::newRow("nothing pulled") << true << QList<MoodStore::Draft>();
    }
    void replaceAllIsClearAllAndUpsertsInOneWrite()
    {
        QFETCH(bool, startFilled);
        QFETCH(QList<MoodStore::Draft>, drafts);
        Journal replaced;
        Journal upserted;
        for (Journal *journal : {&replaced, &upserted}) {
            if (startFilled) {
                journal->store.upsert(draft("2025-06-12", 2, "旧的"));
                journal->store.upsert(draft("2025-06-13", 6));
                journal->store.remove(QStringLiteral("2025-06-11"));
            }
            journal->clock.advanceMSecs(3600'000);
        }

        const qsizetype before = replaced.moodWrites();
        replaced.store.replaceAll(drafts, replaced.store.changeMark());
        QCOMPARE(replaced.moodWrites(), before + 1);

        upserted.store.clearAll();
        for (const MoodStore::Draft &each : drafts)
            upserted.store.upsert(each);
        QCOMPARE(replaced.store.envelope(), upserted.store.envelope());
        QVERIFY(replaced.store.deletedDates().isEmpty());
        if (!drafts.isEmpty()) {
            QCOMPARE(keysOf(replaced.store),
                     QStringList({u"2025-06-10"_qs, u"2025-06-12"_qs, u"2025-05-01"_qs}));
            QCOMPARE(replaced.store.getByDate(u"2025-06-10"_qs)->score(), 8);
            QCOMPARE(replaced.store.getByDate(u"2025-06-12"_qs)->createdAt(),
                     replaced.clock.isoTimestamp());
        }
    }

    // What the user did after the mark survives the replacement; what came before does not.
    void changesSinceTheMarkSurvive()
    {
        Journal journal;
        MoodStore &store = journal.store;
        store.upsert(draft("2025-06-01", 4, "标记之前"));
        store.upsert(draft("2025-06-02", 5));
        store.upsert(draft("2025-06-03", 6));
        store.remove(QStringLiteral("2025-05-30"));
        const quint64 mark = store.changeMark();

        store.upsert(draft("2025-06-02", 9, "刚改的"));
        const MoodEntry edited = *store.getByDate(u"2025-06-02"_qs);
        store.upsert(draft("2025-06-14", 7, "新的一天"));
        store.remove(QStringLiteral("2025-06-03"));
        store.remove(QStringLiteral("2025-06-09")); // no entry here, and none pulled
        journal.clock.advanceMSecs(60'000);

        // The pull predates every change above.
        store.replaceAll({draft("2025-06-01", 4, "标记之前"), draft("2025-06-02", 5),
                          draft("2025-06-03", 6), draft("2025-06-05", 3)},
                         mark);

        QCOMPARE(keysOf(store), QStringList({u"2025-06-01"_qs, u"2025-06-02"_qs, u"2025-06-05"_qs,
                                             u"2025-06-14"_qs}));
        QCOMPARE(*store.getByDate(u"2025-06-02"_qs), edited);
        QCOMPARE(store.getByDate(u"2025-06-14"_qs)->note(), u"新的一天"_qs);
        // Deleted before the mark: that deletion went out with the push, so it is not queued.
        QCOMPARE(store.deletedDates(), QStringList({u"2025-06-03"_qs, u"2025-06-09"_qs}));
        // A sync that marked after those changes keeps none of them.
        store.replaceAll({draft("2025-06-01", 1)}, store.changeMark());
        QCOMPARE(keysOf(store), QStringList({u"2025-06-01"_qs}));
        QVERIFY(store.deletedDates().isEmpty());
    }

    void clearDeletedBeforeKeepsLaterDeletions()
    {
        Journal journal;
        MoodStore &store = journal.store;
        store.upsert(draft("2025-06-02", 5));
        store.remove(QStringLiteral("2025-06-01"));
        store.remove(QStringLiteral("2025-06-02"));
        const quint64 mark = store.changeMark();
        store.remove(QStringLiteral("2025-06-03"));
        // Saved and deleted again after the mark: the pushed deletion is older than this one.
        store.upsert(draft("2025-06-01", 6));
        store.remove(QStringLiteral("2025-06-01"));

        store.clearDeletedBefore(mark);
        QCOMPARE(store.deletedDates(), QStringList({u"2025-06-03"_qs, u"2025-06-01"_qs}));

        const qsizetype writes = journal.moodWrites();
        store.clearDeletedBefore(mark);
        QCOMPARE(journal.moodWrites(), writes);
        store.clearDeletedBefore(store.changeMark());
        QVERIFY(store.deletedDates().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMoodStoreReplace)
#include "tst_moodstorereplace.moc"
