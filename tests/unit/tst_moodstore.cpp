/*
 * Checks how a MoodStore keeps its journal, from the text it loads at the start to the text it
 * writes after a change. A test sets up a storage, a clock and a random source with fixed values
 * first and then a store over them, so ids, times and stored bytes can be compared exactly. Tests
 * about loading construct MoodStore themselves, so that they can act before the stored journal is
 * applied; the others get their store from hydratedStore. Applying the journal needs the event
 * loop, which is why those tests wait with QTRY_VERIFY. HeldReadStorage stops the read halfway, so
 * that a change can be made to fall inside it.
 */
#include "base/RandomSource.h"
#include "journal/MoodStore.h"
#include "storage/FileStorage.h"
#include "storage/StorageKeys.h"
#include "support/Golden.h"
#include "support/HydratedStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QDate>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <semaphore>
#include <thread>

namespace {

// Takes the date as Latin-1 text, so it suits plain ASCII dates only; a key with other characters,
// such as a byte order mark, has to be put into a Draft directly. Left-out arguments give an empty
// note and no tags.
MoodStore::Draft draft(const char *date, int score, const QString &note = {}, QStringList tags = {})
{
    return {.entryDate = QString::fromLatin1(date),
            .score = score,
            .note = note,
            .tagIds = std::move(tags)};
}

// Gives the keys in the journal's own order and does not sort them, so a comparison with a list
// also checks the order.
QStringList keysOf(const MoodJournal &journal)
{
    QStringList keys;
    for (qsizetype i = 0; i < journal.size(); ++i)
        keys.append(journal.keyAt(i));
    return keys;
}

// A stored envelope of `days` entries, one a day from 2000-01-01, each with a note of `noteLength`
// characters.
QByteArray storedJournal(int days, int noteLength)
{
    // The character takes three bytes in UTF-8, so a note of 120 characters adds 360 bytes. This
    // is how a journal reaches kParseAsideFrom without needing far more days.
    const QByteArray note = QString(noteLength, QChar(0x8BB0)).toUtf8();
    QByteArray entries;
    for (int day = 0; day < days; ++day) {
        const QByteArray date = QDate(2000, 1, 1).addDays(day).toString(Qt::ISODate).toLatin1();
        // Puts a comma between entries only; one before the first would make the text invalid
        // JSON.
        if (!entries.isEmpty())
            entries.append(',');
        // The id carries the day's offset, so 2000-01-03, two days on, has the id "e2". The order
        // of the fields and the absence of blanks matter: tests compare this text byte for byte
        // with what envelope() gives after loading it.
        entries.append("\"" + date + "\":{\"id\":\"e" + QByteArray::number(day) +
                       "\",\"entryDate\":\"" + date + "\",\"score\":5,\"note\":\"" + note +
                       "\",\"tagIds\":[],\"createdAt\":\"t\",\"updatedAt\":\"t\"}");
    }
    return "{\"state\":{\"entries\":{" + entries + "},\"deletedDates\":[]},\"version\":0}";
}

// Memory storage whose read of the journal, large by its size, waits until the test lets it end.
class HeldReadStorage final : public KeyValueStorage
{
public:
    // Announces that the read has begun, then blocks its thread until finish is released. The
    // store therefore has to read on a thread other than the one that constructs it, or the test
    // would stand still in the constructor. A test that releases finish once allows one read of
    // the journal; a second would wait for good.
    StoredRead read(const QString &key) override
    {
        if (key == StorageKeys::mood) {
            started.release();
            finish.acquire();
        }
        return inner.read(key);
    }
    // Reports the journal as exactly kParseAsideFrom bytes whatever it really holds, so that a
    // short one of 40 days also takes the path of a large one.
    std::optional<qint64> storedSize(const QString &key) override
    {
        return key == StorageKeys::mood ? std::optional<qint64>(MoodStore::kParseAsideFrom)
                                        : inner.storedSize(key);
    }
    WriteOutcome write(const QString &key, const QByteArray &text) override
    {
        return inner.write(key, text);
    }
    WriteOutcome keepAside(const QString &key, const QByteArray &text) override
    {
        return inner.keepAside(key, text);
    }

    // Holds the real values and records. Tests fill it and look into it directly, past the waiting
    // read.
    MemoryStorage inner;
    // Both semaphores begin at zero: the test waits on started until the read has begun, and the
    // read waits on finish until the test lets it go on.
    std::binary_semaphore started{0};
    std::binary_semaphore finish{0};
};

} // namespace

class TestMoodStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this once before the first test, so the environment is set before any store
    // exists.
    void initTestCase() { setUpTestEnvironment(); }

    // Saving a date a second time replaces score, note, tags and updatedAt, but keeps id and
    // createdAt.
    void savingADateAgainKeepsItsIdentity()
    {
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        // The second value would show up if saving again drew a new id: 0.25 is the digit 9 in
        // base 36, where 0.5 is i.
        ScriptedRandom random({0.5, 0.25});
        auto store = hydratedStore<MoodStore>(storage, clock, random);

        store->upsert(draft("2025-01-01", 9, QStringLiteral("升职了"), {QStringLiteral("p_work")}));
        const MoodEntry first = *store->getByDate(QStringLiteral("2025-01-01"));
        // The id is the time in milliseconds written in base 36, m5d4ruo0, followed by the base 36
        // digits of the draw: 0.5 times 36 is 18, the digit i.
        QCOMPARE(first.id(), QStringLiteral("m5d4ruo0i"));
        // The clock stands at 08:00 local time, eight hours ahead of UTC, so the stored time is
        // midnight in UTC.
        QCOMPARE(first.createdAt(), QStringLiteral("2025-01-01T00:00:00.000Z"));

        // One day, one hour, one minute, one second and one millisecond: 86,400,000 + 3,600,000 +
        // 60,000 + 1,000 + 1. Each part of updatedAt has to move for the check below to pass.
        clock.advanceMSecs(90'061'001);
        store->upsert(draft("2025-01-01", 4));
        const MoodEntry second = *store->getByDate(QStringLiteral("2025-01-01"));
        QCOMPARE(second.id(), first.id());
        QCOMPARE(second.createdAt(), first.createdAt());
        QCOMPARE(second.updatedAt(), QStringLiteral("2025-01-02T01:01:01.001Z"));
        QCOMPARE(second.score(), 4);
        QVERIFY(second.note().isEmpty());
        QVERIFY(second.tagIds().isEmpty());
        QCOMPARE(store->entries().size(), 1);
        QCOMPARE(storage.writes.size(), 2); // every operation writes through at once
    }

    // A removed date joins deletedDates once, in the order of removal, whether or not it had an
    // entry, and leaves the list when it is saved again.
    void deletionsAreRemembered()
    {
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        auto store = hydratedStore<MoodStore>(storage, clock, random);

        store->upsert(draft("2024-12-30", 5));
        store->remove(QStringLiteral("2024-12-30"));
        store->remove(QStringLiteral("2024-12-29")); // no entry: still remembered
        store->remove(QStringLiteral("2024-12-29"));
        QVERIFY(store->entries().isEmpty());
        QCOMPARE(store->deletedDates(),
                 QStringList({QStringLiteral("2024-12-30"), QStringLiteral("2024-12-29")}));

        store->upsert(draft("2024-12-30", 6)); // saving takes the date out again
        QCOMPARE(store->deletedDates(), QStringList{QStringLiteral("2024-12-29")});

        store->clearAll();
        QVERIFY(store->entries().isEmpty());
        QVERIFY(store->deletedDates().isEmpty()); // cleared entries are not deletions
        // With an entry present, the check after clearDeleted() shows that forgetting the
        // deletions does not touch the entries.
        store->upsert(draft("2024-12-28", 6));
        store->clearDeleted();
        QCOMPARE(store->entries().size(), 1);
    }

    void keysOfNoRealDayAreNeverWritten_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("all zeros") << QStringLiteral("0000-00-00");
        QTest::newRow("year zero") << QStringLiteral("0000-01-01");
        // 2025 is not a leap year; the same day in 2024 is real and is used as a valid date in
        // allListsNewestFirst.
        QTest::newRow("no such day") << QStringLiteral("2025-02-29");
        QTest::newRow("month 13") << QStringLiteral("2025-13-01");
        QTest::newRow("unpadded") << QStringLiteral("2025-1-05");
        QTest::newRow("empty") << QString();
        QTest::newRow("byte order mark first") << QStringLiteral("\ufeff2025-01-01");
    }
    void keysOfNoRealDayAreNeverWritten()
    {
        QFETCH(QString, key);
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        QSignalSpy changes(store.get(), &MoodStore::changed);

        // Built by hand because draft() would read the key as Latin-1 and spoil the one with a
        // byte order mark.
        store->upsert({.entryDate = key, .score = 7, .note = {}, .tagIds = {}});
        store->remove(key);
        // The list mixes a bad key with a good one: the bad entry is dropped by itself and the
        // rest still goes in.
        store->replaceAll(
            {{.entryDate = key, .score = 7, .note = {}, .tagIds = {}}, draft("2024-12-31", 6)},
            store->changeMark());

        QCOMPARE(keysOf(store->entries()), QStringList{QStringLiteral("2024-12-31")});
        QVERIFY(store->deletedDates().isEmpty());
        // One write and one signal for three calls: the upsert and the remove of the bad key do
        // nothing at all, and only replaceAll counts.
        QCOMPARE(storage.writes.size(), 1);
        QCOMPARE(changes.count(), 1);
        // The colon belongs to the search. For the empty key, two quotes alone would also match
        // the empty note of the entry that was kept.
        QVERIFY(!storage.values.value(StorageKeys::mood)
                     .contains(QByteArray('"' + key.toUtf8() + "\":")));
    }

    // Loading is more lenient than saving: an entry stored under an impossible date is taken in,
    // so that remove() can get rid of it.
    void anEntryUnderAKeyOfNoRealDayCanStillBeDeleted()
    {
        MemoryStorage storage;
        storage.values.insert(
            StorageKeys::mood,
            R"({"state":{"entries":{"0000-00-00":{"id":"a","entryDate":"0000-00-00","score":5,)"
            R"("note":"","tagIds":[],"createdAt":"t","updatedAt":"t"}},"deletedDates":[]},)"
            R"("version":0})");
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        QCOMPARE(store->entries().size(), 1);

        store->remove(QStringLiteral("0000-00-00"));
        QVERIFY(store->entries().isEmpty());
        QVERIFY(store->deletedDates().isEmpty()); // the key is not queued for the service
        QCOMPARE(storage.values.value(StorageKeys::mood),
                 QByteArray(R"({"state":{"entries":{},"deletedDates":[]},"version":0})"));
    }

    // The two members are judged separately: where one has the wrong type it loads as empty, while
    // the other keeps its content.
    void aMemberOfAnotherTypeIsKeptAsideBeforeItIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QStringList>("deletedDates");
        const QByteArray entry = R"({"id":"a","entryDate":"2024-12-30","score":5,"note":"",)"
                                 R"("tagIds":[],"createdAt":"t","updatedAt":"t"})";
        const QStringList dates{QStringLiteral("2024-12-25")};
        QTest::newRow("entries as a list of entries")
            << QByteArray(R"({"entries":[)" + entry + R"(],"deletedDates":["2024-12-25"]})") << 0
            << dates;
        QTest::newRow("entries as a text")
            << QByteArray(R"({"entries":"x","deletedDates":["2024-12-25"]})") << 0 << dates;
        QTest::newRow("deletedDates as an object")
            << QByteArray(R"({"entries":{"2024-12-30":)" + entry +
                          R"(},"deletedDates":{"2024-12-25":true}})")
            << 1 << QStringList();
        // One element of the wrong type empties the whole list, so the valid date before the 5 is
        // not kept either.
        QTest::newRow("deletedDates holding a number")
            << QByteArray(R"({"entries":{"2024-12-30":)" + entry +
                          R"(},"deletedDates":["2024-12-25",5]})")
            << 1 << QStringList();
    }
    void aMemberOfAnotherTypeIsKeptAsideBeforeItIsReplaced()
    {
        QFETCH(QByteArray, state);
        QFETCH(int, entries);
        QFETCH(QStringList, deletedDates);
        const QByteArray stored = "{\"state\":" + state + ",\"version\":0}";
        MemoryStorage storage;
        storage.values.insert(StorageKeys::mood, stored);
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        // Also a check in itself: QTest fails a test whose ignored message never comes, so loading
        // has to warn. It must be set before the store is made.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("velto-mood")));
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        QCOMPARE(store->entries().size(), entries);
        QCOMPARE(store->deletedDates(), deletedDates);
        QVERIFY(storage.keptAside.isEmpty()); // loading writes nothing

        store->upsert(draft("2025-01-01", 6));
        QCOMPARE(storage.keptAside.size(), 1);
        QCOMPARE(storage.keptAside.front().first, StorageKeys::mood);
        // The copy is the whole stored text, including the member that loaded well, and not just
        // the part that could not be used.
        QCOMPARE(storage.keptAside.front().second, stored);
        store->upsert(draft("2025-01-01", 7));
        QCOMPARE(storage.keptAside.size(), 1); // once, before the first write
    }

    // An unknown member or a null field is no reason to keep a copy: null counts as empty, and
    // unknown members stay in the state.
    void aStateOfTheExpectedTypesKeepsNothingAside_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::newRow("a member not known")
            << QByteArray(R"({"entries":{},"deletedDates":[],"x":[1,{}]})");
        QTest::newRow("null fields") << QByteArray(R"({"entries":null,"deletedDates":null})");
    }
    void aStateOfTheExpectedTypesKeepsNothingAside()
    {
        QFETCH(QByteArray, state);
        MemoryStorage storage;
        storage.values.insert(StorageKeys::mood, "{\"state\":" + state + ",\"version\":0}");
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        // The demo data may fill today as well, so the save after it also shows that an entry made
        // by seedDemo() can be replaced.
        store->seedDemo();
        store->upsert(draft("2025-01-01", 6));
        QVERIFY(storage.keptAside.isEmpty());
        QCOMPARE(store->getByDate(QStringLiteral("2025-01-01"))->score(), 6);
    }

    // Members this version does not know are kept in their places; a great many of them load in
    // time that grows with their number, not its square.
    void manyUnknownMembersLoadAndAreKept()
    {
        constexpr int kMembers = 100'000;
        QByteArray state = R"({"entries":{},"deletedDates":[])";
        for (int i = 0; i < kMembers; ++i)
            state.append(",\"m")
                .append(QByteArray::number(i))
                .append("\":")
                .append(QByteArray::number(i));
        // Taken before the repeated member is added, so this is the text with each name once;
        // state goes on growing separately.
        const QByteArray written = state + "}";
        // Repeats the name m5. The last value wins but stays in the place of the first, so "later"
        // is expected between m4 and m6 and not at the end.
        state.append(R"(,"m5":"later"})");
        MemoryStorage storage;
        storage.values.insert(StorageKeys::mood, "{\"state\":" + state + ",\"version\":0}");
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        QByteArray expected = written;
        // The quotes and the colon tie the match to m5 alone; m55 and the like do not fit the
        // pattern.
        expected.replace(R"(,"m5":5,)", R"(,"m5":"later",)");
        QCOMPARE(store->envelope(), "{\"state\":" + expected + ",\"version\":0}");
    }

    // A journal of any size is applied in a later step than the store's creation, whole; a large
    // one is parsed on a worker thread meanwhile.
    void aStoredJournalIsTakenInALaterStep_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("days");
        QTest::newRow("small") << storedJournal(3, 10) << 3;
        QTest::newRow("parsed aside") << storedJournal(12000, 120) << 12000;
        // Guards the row above: if the limit were raised past this size, the row would quietly
        // test the small path twice.
        QVERIFY(storedJournal(12000, 120).size() >= MoodStore::kParseAsideFrom);
    }
    // The constructor returns with an empty journal, whatever the size of the stored one. The
    // entries arrive together once the event loop runs.
    void aStoredJournalIsTakenInALaterStep()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, days);
        MemoryStorage storage(StorageKeys::mood, stored);
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        MoodStore store(storage, clock, random);
        // Connected after construction and still in time, because the signal comes from the later
        // step. A count of one shows that the journal is applied in a single change.
        QSignalSpy changed(&store, &MoodStore::changed);
        QVERIFY(!store.hasHydrated());
        QCOMPARE(store.entries().size(), 0);

        QTRY_VERIFY(store.hasHydrated());
        QCOMPARE(changed.size(), 1);
        QCOMPARE(store.entries().size(), days);
        QCOMPARE(store.getByDate(QStringLiteral("2000-01-03"))->id(), QStringLiteral("e2"));
        QCOMPARE(store.envelope(), stored);
        QVERIFY(storage.keptAside.isEmpty());
    }

    // A change made before the stored journal is applied does not land on it: the stored text is
    // kept aside before the change is written, and the journal, once parsed, is not applied.
    void aChangeBeforeTheStoredJournalKeepsItAside_data()
    {
        // Uses the same rows, small and large. The days column is set up too, but the test below
        // does not fetch it.
        aStoredJournalIsTakenInALaterStep_data();
    }
    void aChangeBeforeTheStoredJournalKeepsItAside()
    {
        QFETCH(QByteArray, stored);
        MemoryStorage storage(StorageKeys::mood, stored);
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        MoodStore store(storage, clock, random);
        // The event loop has not run since the store was made, so the stored journal cannot have
        // been applied yet, even when it is small.
        store.upsert(draft("2025-01-01", 6));
        QCOMPARE(storage.keptAside.size(), 1);
        QCOMPARE(storage.keptAside.front().second, stored);

        // The store still counts as hydrated in the end, although the stored entries are left out:
        // only the new date is in the journal.
        QTRY_VERIFY(store.hasHydrated());
        QCOMPARE(keysOf(store.entries()), QStringList{QStringLiteral("2025-01-01")});
        QCOMPARE(storage.values.value(StorageKeys::mood), store.envelope());
    }

    // A store let go of while its journal is still being parsed waits for the worker, and leaves
    // the stored journal as it was.
    void aStoreGoneBeforeItsJournalIsParsedLeavesItAlone()
    {
        const QByteArray stored = storedJournal(30000, 40);
        QVERIFY(stored.size() >= MoodStore::kParseAsideFrom);
        MemoryStorage storage(StorageKeys::mood, stored);
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        // On the heap so that the test chooses when it goes. The storage, clock and random source
        // are declared earlier and so outlive it, which the worker relies on while it reads.
        auto store = std::make_unique<MoodStore>(storage, clock, random);
        QVERIFY(!store->hasHydrated());
        store.reset();
        QCoreApplication::processEvents(); // the worker's step, had it outlived the store
        QCOMPARE(storage.values.value(StorageKeys::mood), stored);
        QVERIFY(storage.keptAside.isEmpty());
    }

    // A change made while the large journal is still being read waits for the read: the text
    // there is kept aside before the change replaces it, and a value that cannot be read is not
    // written over at all.
    void aChangeDuringTheReadWaitsForIt_data()
    {
        QTest::addColumn<bool>("readable");
        QTest::newRow("journal") << true;
        QTest::newRow("cannot be read") << false;
    }
    void aChangeDuringTheReadWaitsForIt()
    {
        QFETCH(bool, readable);
        const QByteArray stored = storedJournal(40, 10);
        HeldReadStorage storage;
        storage.inner.values.insert(StorageKeys::mood, stored);
        // The value is there but reading it fails, which must not be taken for an empty storage.
        if (!readable) {
            storage.inner.unreadable.insert(StorageKeys::mood, QStringLiteral("Permission denied"));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot be read"_qs));
        }
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5});
        MoodStore store(storage, clock, random);
        // Returns only once the worker is inside read(), so the change below is certain to fall
        // within it.
        storage.started.acquire();
        // Let go only once the change below is surely under way.
        std::thread letGo([&storage] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            storage.finish.release();
        });
        store.upsert(draft("2025-01-01", 6));
        // No check may stand between the start of the thread and this join: a failing one returns
        // from the function, and destroying a thread that was not joined ends the program.
        letGo.join();

        if (readable) {
            QCOMPARE(storage.inner.keptAside.size(), 1);
            QCOMPARE(storage.inner.keptAside.front().second, stored);
            QCOMPARE(storage.inner.values.value(StorageKeys::mood), store.envelope());
            QVERIFY(!store.writeFailure());
            QTRY_VERIFY(store.hasHydrated());
            QCOMPARE(keysOf(store.entries()), QStringList{QStringLiteral("2025-01-01")});
        } else {
            QVERIFY(storage.inner.keptAside.isEmpty());
            QVERIFY(storage.inner.writes.isEmpty());
            QCOMPARE(storage.inner.values.value(StorageKeys::mood), stored);
            // The change is not written, but neither is it lost silently: writeFailure() carries
            // the reason the read gave.
            QVERIFY(store.writeFailure());
            QVERIFY(store.writeFailure()->contains(u"Permission denied"_qs));
        }
    }

    // In a real data folder: a large journal is read and applied aside, and a large text that is
    // not a journal is kept aside byte for byte before the first change replaces it, whether the
    // change comes while it is read or after.
    void aLargeFileInTheFolder_data()
    {
        QTest::addColumn<bool>("journal");
        QTest::addColumn<bool>("changeAtOnce");
        QTest::newRow("journal") << true << false;
        QTest::newRow("not JSON, changed at once") << false << true;
        QTest::newRow("not JSON, changed later") << false << false;
    }
    void aLargeFileInTheFolder()
    {
        QFETCH(bool, journal);
        QFETCH(bool, changeAtOnce);
        QByteArray stored = storedJournal(12000, 120);
        QVERIFY(stored.size() >= MoodStore::kParseAsideFrom);
        // Cuts off the colon, the 0 and the closing brace after "version". The entries are all
        // still there, yet the text is no longer JSON.
        if (!journal)
            stored.chop(3);
        QTemporaryDir folder;
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        FileStorage storage(folder.path(), clock);
        {
            // The inner block closes the file before the store is made; until then part of the
            // text could still sit in the QFile buffer.
            QFile file(storage.pathOf(StorageKeys::mood));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(stored), stored.size());
        }
        ScriptedRandom random({0.5});
        MoodStore store(storage, clock, random);
        if (journal) {
            QTRY_VERIFY(store.hasHydrated());
            QCOMPARE(store.entries().size(), 12000);
            QCOMPARE(store.envelope(), stored);
            return;
        }
        // Set only after the journal row has returned, because a message that is awaited and never
        // comes would fail that row.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"kept a copy"_qs));
        if (!changeAtOnce)
            QTest::qWait(300); // the worker's read and parse, then its apply step
        store.upsert(draft("2025-01-01", 6));
        QVERIFY(!store.writeFailure());
        const QStringList copies =
            QDir(folder.path()).entryList({QStringLiteral("velto-mood.unreadable-*.json")});
        // Exactly one copy, in both orders: a change during the read and one after it must not
        // each lead to their own.
        QCOMPARE(copies.size(), 1);
        QFile copy(folder.filePath(copies.front()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), stored);
        QFile replaced(storage.pathOf(StorageKeys::mood));
        QVERIFY(replaced.open(QIODevice::ReadOnly));
        QCOMPARE(replaced.readAll(), store.envelope());
    }

    // The dates are saved in an order that is neither the expected one nor its reverse, so only
    // real sorting by date passes.
    void allListsNewestFirst()
    {
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-01-02T08:00:00");
        ScriptedRandom random({0.5});
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        QVERIFY(store->all().isEmpty());
        store->upsert(draft("2024-12-31", 3));
        store->upsert(draft("2025-01-01", 4));
        store->upsert(draft("2024-02-29", 5));
        QStringList dates;
        for (const MoodEntry &entry : store->all())
            dates.append(entry.entryDate());
        QCOMPARE(dates, QStringList({QStringLiteral("2025-01-01"), QStringLiteral("2024-12-31"),
                                     QStringLiteral("2024-02-29")}));
    }

    // Pins the written text to a stored sample, so a change of field order, escaping or id form
    // shows up here.
    void envelopeMatchesGolden()
    {
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-01-01T08:00:00");
        ScriptedRandom random({0.5, 0.123456789});
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        // Leading blanks must survive, and quote, tab, backslash and newline need escaping in
        // JSON, as does the control character 0x1F in the second note.
        store->upsert(draft("2025-01-01", 9, QStringLiteral("  \"好\"\t\\\n"),
                            {QStringLiteral("p_work"), QStringLiteral("c_m5d4ruo0i")}));
        clock.advanceMSecs(1000);
        store->upsert(draft("2024-12-31", 2, QString(QChar(0x1f)) + u"é"));
        store->remove(QStringLiteral("2024-12-25"));
        QCOMPARE_GOLDEN(QStringLiteral("mood-envelope.json"),
                        storage.values.value(StorageKeys::mood));
        QVERIFY(!storage.values.value(StorageKeys::mood).contains("upsert"));
    }

    // Entries keep the order in which they were added, not the order of dates, and a reload must
    // not change it.
    void orderAndContentSurviveARestart()
    {
        QTemporaryDir folder;
        FixedClock clock = clockAt("2025-03-01T21:00:00");
        ScriptedRandom random({0.3, 0.7});
        QByteArray before;
        {
            FileStorage storage(folder.path(), clock);
            auto store = hydratedStore<MoodStore>(storage, clock, random);
            for (const char *date : {"2025-02-10", "2025-01-05", "2025-02-28", "2024-12-01"})
                store->upsert(draft(date, 6, QStringLiteral("记一笔")));
            // Saving again keeps the place: 2025-01-05 stays second. 2025-02-28, removed and then
            // saved, moves from third to last.
            store->upsert(draft("2025-01-05", 2, QStringLiteral("改过")));
            store->remove(QStringLiteral("2025-02-28"));
            store->upsert(draft("2025-02-28", 7)); // saved again: counts as added anew
            // Taken inside the block, whose end destroys the first store and storage, so the
            // second pair has only the folder to go by.
            before = store->envelope();
        }
        FileStorage storage(folder.path(), clock);
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        QCOMPARE(keysOf(store->entries()),
                 QStringList({QStringLiteral("2025-02-10"), QStringLiteral("2025-01-05"),
                              QStringLiteral("2024-12-01"), QStringLiteral("2025-02-28")}));
        QCOMPARE(store->getByDate(QStringLiteral("2025-01-05"))->note(), QStringLiteral("改过"));
        QCOMPARE(store->envelope(), before);
    }

    void demoDataFillsNinetyDaysWithoutReplacing()
    {
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-06-15T12:00:00");
        // The upsert's id draw; then day 0: kept (0.5), score u=0.45 → 6, tags: only p_work and
        // p_fun, id draw; day 1: skipped (0.1); from day 2 the scripted list repeats.
        ScriptedRandom random(
            {0.7, 0.5, 0.45, 0.0, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.21, 0.5, 0.1, 0.1});
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        store->upsert(draft("2025-06-13", 10, QStringLiteral("mine")));
        const qsizetype writesBefore = storage.writes.size();
        store->seedDemo();
        QCOMPARE(storage.writes.size(), writesBefore + 1); // one change

        const MoodJournal &journal = store->entries();
        // The user's own entry was there first and keeps the front place, although demo days older
        // than it follow.
        QCOMPARE(journal.keyAt(0), QStringLiteral("2025-06-13"));
        // Drawn from today backwards, stored oldest first: today last.
        QCOMPARE(journal.keyAt(journal.size() - 1), QStringLiteral("2025-06-15"));
        QVERIFY(journal.keyAt(1) < journal.keyAt(2));
        const MoodEntry today = *journal.find(QStringLiteral("2025-06-15"));
        QCOMPARE(today.score(), 6);
        QCOMPARE(today.tagIds(), QStringList({QStringLiteral("p_work"), QStringLiteral("p_fun")}));
        QVERIFY(today.note().isEmpty());
        QCOMPARE(today.createdAt(), QStringLiteral("2025-06-15T04:00:00.000Z"));
        QVERIFY(!journal.contains(QStringLiteral("2025-06-14")));
        QCOMPARE(journal.find(QStringLiteral("2025-06-13"))->note(), QStringLiteral("mine"));
    }

    void demoScoresFollowTheDraw_data()
    {
        QTest::addColumn<double>("u");
        QTest::addColumn<int>("score");
        QTest::newRow("lowest") << 0.0 << 4;
        QTest::newRow("below 5") << 0.074 << 4;
        QTest::newRow("half rounds up") << 0.075 << 5;
        QTest::newRow("middle") << 0.45 << 6;
        QTest::newRow("top") << 0.999 << 8;
    }
    void demoScoresFollowTheDraw()
    {
        QFETCH(double, u);
        QFETCH(int, score);
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-06-15T12:00:00");
        // Thirteen values, just what one kept day uses: keep, score, ten tags, id. The list
        // therefore starts afresh with each day, and all days get the same score.
        ScriptedRandom random({0.5, u, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.5});
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        store->seedDemo();
        // The front entry is the oldest day, drawn last; it has the expected score only because
        // the list stays in step with the days.
        QCOMPARE(store->entries().entries().front().score(), score);
    }

    void demoDataIsPlausibleAcrossADaylightSavingChange()
    {
        MemoryStorage storage;
        // 90 days back from here crosses the March change in New York.
        FixedClock clock = clockAt("2025-04-20T00:30:00", "America/New_York");
        // A fixed seed gives the same days in each run, so the bounds below cannot fail by chance.
        SeededRandom random(2025);
        auto store = hydratedStore<MoodStore>(storage, clock, random);
        store->seedDemo();

        const MoodJournal &journal = store->entries();
        QVERIFY2(journal.size() > 55 && journal.size() < 90,
                 qPrintable(QString::number(journal.size())));
        QDate previous;
        for (qsizetype i = 0; i < journal.size(); ++i) {
            const MoodEntry &entry = journal.entries()[size_t(i)];
            const QDate date = QDate::fromString(entry.entryDate(), Qt::ISODate);
            // Today and the 89 days before it: 20 April back to 21 January. Steps of 24 hours
            // could reach 20 January.
            QVERIFY(date <= QDate(2025, 4, 20) && date >= QDate(2025, 1, 21));
            if (previous.isValid())
                QVERIFY(date > previous); // strictly forwards, one key per day
            previous = date;
            QVERIFY(entry.score() >= 4 && entry.score() <= 8);
            QVERIFY(entry.note().isEmpty());
        }
        // Every one of the 90 days taken: nothing is added and nothing is drawn.
        MemoryStorage fullStorage;
        // A constant 0.9 keeps each day and takes no tag, so all 90 days are filled.
        ScriptedRandom noSkips({0.9});
        auto full = hydratedStore<MoodStore>(fullStorage, clock, noSkips);
        full->seedDemo();
        QCOMPARE(full->entries().size(), 90);
        const qsizetype draws = noSkips.drawn();
        full->seedDemo();
        QCOMPARE(full->entries().size(), 90);
        QCOMPARE(noSkips.drawn(), draws);
    }
};

// Makes a QCoreApplication without a user interface, which the event loop in QTRY_VERIFY, qWait
// and processEvents needs. The moc output is included below because the Q_OBJECT class is defined
// in a source file.
QTEST_GUILESS_MAIN(TestMoodStore)
#include "tst_moodstore.moc"
