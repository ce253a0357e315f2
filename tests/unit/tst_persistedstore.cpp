/*
 * Drives a MoodStore over in-memory storage to pin down how a persisted store loads its text,
 * keeps what it cannot use, and rewrites it. Each test prepares the storage, builds a store on it,
 * and lets the event loop or runLoadStep carry out the load. Operations such as upsert,
 * clearDeleted and clearAll then cause writes, and the checks look at the bytes stored, the list
 * of writes and the copies kept aside. Clock and random source are shared by the tests, while
 * storage and store are local to each one, with the storage declared first so that it outlives the
 * store.
 */
#include "base/RandomSource.h"
#include "journal/MoodStore.h"
#include "storage/StorageKeys.h"
#include "support/LoadStep.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

// The shared persistence rules, seen through the mood store: when the stored value is applied,
// what each kind of stored text does, and how writes behave.
class TestPersistedStore : public QObject
{
    Q_OBJECT

    FixedClock m_clock = clockAt("2025-01-01T08:00:00");
    ScriptedRandom m_random{{0.5}};

    // The version bytes are pasted in as they are, so the caller picks the JSON type: 0 gives a
    // number, "2" with its own quotes gives a string, and an empty argument leaves the member out.
    static QByteArray envelopeWithOneEntry(const QByteArray &version)
    {
        // Closes state but leaves the outer object open, so that the version can still be appended
        // before the final brace.
        QByteArray text = R"({"state":{"entries":{"2024-12-31":{"id":"a","entryDate":"2024-12-31",)"
                          R"("score":7,"note":"","tagIds":[],"createdAt":"x","updatedAt":"x"}},)"
                          R"("deletedDates":[]})";
        if (!version.isEmpty())
            text += ",\"version\":" + version;
        return text + '}';
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // Nothing between the constructor and the wait may run the event loop, or the load step could
    // come early and the checks for an empty store would fail.
    void storedValueIsAppliedInALaterStep()
    {
        MemoryStorage storage;
        storage.values.insert(StorageKeys::mood, envelopeWithOneEntry("0"));
        MoodStore store(storage, m_clock, m_random);
        QSignalSpy changed(&store, &PersistedStore::changed);

        QCOMPARE(storage.reads, 1); // read at once...
        QVERIFY(!store.hasHydrated());
        QVERIFY(store.entries().isEmpty()); // ...applied only after the creating code is done

        int calls = 0;
        auto unregisterFirst = store.onFinishHydration([&] { ++calls; });
        int removedCalls = 0;
        auto unregister = store.onFinishHydration([&] { ++removedCalls; });
        // Cancelled before the load step has run, so this callback must stay silent while the
        // first one still fires.
        unregister();
        QVERIFY(QTest::qWaitFor([&] { return store.hasHydrated(); }));

        QCOMPARE(store.entries().size(), 1);
        QCOMPARE(calls, 1);
        QCOMPARE(removedCalls, 0);
        QCOMPARE(changed.count(), 1);
        QVERIFY(storage.writes.isEmpty()); // hydration does not write back

        int lateCalls = 0;
        // Registering after hydration does not fire the callback, so code that may come late has
        // to ask hasHydrated as well. Processing events gives a queued call the chance to show up.
        auto late = store.onFinishHydration([&] { ++lateCalls; });
        QCoreApplication::processEvents();
        QCOMPARE(lateCalls, 0);
        unregisterFirst(); // harmless after the fact
    }

    // A missing key is not the same as an empty text: with nothing stored the store hydrates,
    // while the "empty text" row of storedTexts does not.
    void emptyStorageHydratesWithDefaultsAndWritesNothing()
    {
        MemoryStorage storage;
        MoodStore store(storage, m_clock, m_random);
        QVERIFY(QTest::qWaitFor([&] { return store.hasHydrated(); }));
        QVERIFY(store.entries().isEmpty());
        QVERIFY(store.deletedDates().isEmpty());
        QVERIFY(storage.values.isEmpty());
    }

    // The rows form three groups: a usable envelope (hydrates, one entry, no copy), JSON that
    // parses but cannot be used (hydrates with defaults, copy kept), and text that does not parse
    // (no hydration, copy kept).
    void storedTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("hydrates");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("keptAside");

        QTest::newRow("version 0") << envelopeWithOneEntry("0") << true << 1 << false;
        QTest::newRow("no version") << envelopeWithOneEntry({}) << true << 1 << false;
        // A version that is a string counts as no version, so the entry is still loaded.
        QTest::newRow("version not a number")
            << envelopeWithOneEntry("\"2\"") << true << 1 << false;
        // Compared by value, not by spelling: 0.0 equals 0.
        QTest::newRow("version 0.0") << envelopeWithOneEntry("0.0") << true << 1 << false;
        QTest::newRow("version 1") << envelopeWithOneEntry("1") << true << 0 << true;
        QTest::newRow("not JSON") << QByteArray(R"({"state":{"entries":)") << false << 0 << true;
        // The valid envelope at the front does not rescue the text; it is refused as a whole.
        QTest::newRow("trailing text") << envelopeWithOneEntry("0") + " x" << false << 0 << true;
        QTest::newRow("empty text") << QByteArray() << false << 0 << true;
        QTest::newRow("null") << QByteArray("null") << true << 0 << true;
        QTest::newRow("no state") << QByteArray(R"({"version":0})") << true << 0 << true;
        QTest::newRow("state not an object")
            << QByteArray(R"({"state":[],"version":0})") << true << 0 << true;
    }
    void storedTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, hydrates);
        QFETCH(int, entries);
        QFETCH(bool, keptAside);

        MemoryStorage storage;
        storage.values.insert(StorageKeys::mood, text);
        // Matches just the row with the number 1, since the string version has a quote after the
        // colon. QTest also fails the row if the expected warning never appears.
        if (text.contains("\"version\":1"))
            QTest::ignoreMessage(QtWarningMsg,
                                 "Stored velto-mood is of another version than this program "
                                 "writes; it starts from the defaults, and a copy is kept before "
                                 "it is replaced");
        MoodStore store(storage, m_clock, m_random);
        int finished = 0;
        auto unregister = store.onFinishHydration([&] { ++finished; });
        // Waiting for hasHydrated would run into its timeout on the rows that do not parse, as
        // they never hydrate.
        runLoadStep(store);

        QCOMPARE(store.hasHydrated(), hydrates);
        QCOMPARE(finished, hydrates ? 1 : 0);
        QCOMPARE(store.entries().size(), entries);
        QCOMPARE(storage.values.value(StorageKeys::mood), text); // reading never writes

        // No row has deletions to clear, yet the call still writes, which makes it a simple way to
        // cause the first write, even in a store that has not hydrated.
        store.clearDeleted();
        QCOMPARE(storage.keptAside.size(), keptAside ? 1 : 0);
        if (keptAside)
            QCOMPARE(storage.keptAside.first(), std::pair(StorageKeys::mood, text));
        store.clearDeleted();
        QCOMPARE(storage.keptAside.size(), keptAside ? 1 : 0); // only before the first write
        // Two calls, two writes in every row: the copy kept aside is not counted among them.
        QCOMPARE(storage.writes.size(), 2);
    }

    // The stored state has no deletedDates. The entry loads all the same, and the next write adds
    // the field with its empty default.
    void missingFieldKeepsItsDefault()
    {
        MemoryStorage storage;
        storage.values.insert(StorageKeys::mood,
                              R"({"state":{"entries":{"2025-01-01":{"id":"a","entryDate":)"
                              R"("2025-01-01","score":3,"note":"","tagIds":[],"createdAt":"x",)"
                              R"("updatedAt":"x"}}},"version":0})");
        MoodStore store(storage, m_clock, m_random);
        QVERIFY(QTest::qWaitFor([&] { return store.hasHydrated(); }));
        QCOMPARE(store.entries().size(), 1);
        QVERIFY(store.deletedDates().isEmpty());
        store.clearDeleted();
        QVERIFY(storage.values.value(StorageKeys::mood).contains(R"("deletedDates":[])"));
    }

    void unknownAndNullMembersAreWrittenBack()
    {
        MemoryStorage storage;
        // The fractional score and the escaped character show whether the entry is kept as text:
        // if it were parsed and rebuilt, the escape could come back as the character itself.
        const QByteArray odd =
            R"({"mood":"x","id":"b","entryDate":"2024-05-01","score":5.5,"note":"\u4f60"})";
        storage.values.insert(StorageKeys::mood,
                              R"({"version":0,"state":{"later":{"b":[1,2,{"c":null}]},)"
                              R"("deletedDates":null,"entries":{"2024-05-01":)" +
                                  odd + R"(}, "also": "好"}})");
        MoodStore store(storage, m_clock, m_random);
        QVERIFY(QTest::qWaitFor([&] { return store.hasHydrated(); }));
        QCOMPARE(store.entries().size(), 1);
        QVERIFY(store.deletedDates().isEmpty()); // null reads as the empty list

        // An upsert works on the deletion list too, which is why the null stored there becomes an
        // empty list in the text written.
        store.upsert(
            {.entryDate = QStringLiteral("2024-05-02"), .score = 6, .note = {}, .tagIds = {}});
        const QByteArray written = storage.values.value(StorageKeys::mood);
        // Known fields first in their order, then the unknown ones in stored order; the entry of
        // another shape is written back with all its members as they were written, and the null
        // field now holds the operation's list.
        QVERIFY2(written.startsWith(R"({"state":{"entries":{"2024-05-01":{"mood":"x","id":"b",)"
                                    R"("entryDate":"2024-05-01","score":5.5,"note":"\u4f60"},)"
                                    R"("2024-05-02":{)"),
                 written.constData());
        // Unknown members keep their values and their order but not their spacing, and version
        // moves from the front to the end.
        QVERIFY2(written.endsWith(R"(},"deletedDates":[],"later":{"b":[1,2,{"c":null}]},)"
                                  R"("also":"好"},"version":0})"),
                 written.constData());

        // A field no operation touched keeps its null.
        MemoryStorage second;
        second.values.insert(StorageKeys::mood,
                             R"({"state":{"entries":{},"deletedDates":null},"version":0})");
        MoodStore other(second, m_clock, m_random);
        QVERIFY(QTest::qWaitFor([&] { return other.hasHydrated(); }));
        // Changes the entries without touching the deletion list, unlike the upsert above.
        other.seedDemo();
        QVERIFY(second.values.value(StorageKeys::mood)
                    .endsWith(R"(,"deletedDates":null},"version":0})"));
    }

    void failedWriteKeepsTheChangeAndTheNextWriteStoresEverything()
    {
        MemoryStorage storage;
        MoodStore store(storage, m_clock, m_random);
        QVERIFY(QTest::qWaitFor([&] { return store.hasHydrated(); }));
        storage.failWrites = true;
        store.upsert(
            {.entryDate = QStringLiteral("2025-01-01"), .score = 8, .note = {}, .tagIds = {}});
        // Memory runs ahead of storage after a failed write: the entry is not rolled back. As a
        // write carries the whole state, the next one that succeeds stores both entries.
        QCOMPARE(store.entries().size(), 1);
        QVERIFY(storage.values.isEmpty());

        storage.failWrites = false;
        store.upsert(
            {.entryDate = QStringLiteral("2024-12-31"), .score = 4, .note = {}, .tagIds = {}});
        const QByteArray written = storage.values.value(StorageKeys::mood);
        QVERIFY(written.contains("\"2025-01-01\":{"));
        QVERIFY(written.contains("\"2024-12-31\":{"));
    }

    void keptAsideCopyComesBeforeTheOverwrite()
    {
        // When the copy cannot be made, the unreadable text stays where it is.
        MemoryStorage storage;
        storage.values.insert(StorageKeys::mood, "{broken");
        MoodStore store(storage, m_clock, m_random);
        runLoadStep(store);
        storage.failWrites = true;
        store.clearAll();
        QCOMPARE(storage.values.value(StorageKeys::mood), QByteArray("{broken"));
        storage.failWrites = false;
        // The failed attempt does not use up the duty to keep a copy, so this call still makes it
        // before the old text is gone.
        store.clearAll();
        QCOMPARE(storage.keptAside.size(), 1);
        QCOMPARE(storage.values.value(StorageKeys::mood),
                 QByteArray(R"({"state":{"entries":{},"deletedDates":[]},"version":0})"));
    }
};

// No GUI is needed, but the waits above rely on the event loop of the core application this sets
// up.
QTEST_GUILESS_MAIN(TestPersistedStore)
#include "tst_persistedstore.moc"
