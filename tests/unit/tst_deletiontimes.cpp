// When each queued deletion was made: remembered beside deletedDates in a member earlier
// versions keep without reading, and forgotten with the deletion.
#include "base/RandomSource.h"
#include "journal/MoodStore.h"
#include "storage/StorageKeys.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace {

// What an earlier version wrote for two entries and one deletion (no times of deletions).
const QByteArray kEarlier =
    R"({"state":{"entries":{"2025-01-01":{"id":"m5d4ruo0i","entryDate":"2025-01-01","score":9,)"
    R"("note":"  \"好\"\t\\\n","tagIds":["p_work","c_m5d4ruo0i"],)"
    R"("createdAt":"2025-01-01T00:00:00.000Z","updatedAt":"2025-01-01T00:00:00.000Z"},)"
    R"("2024-12-31":{"id":"m5d4rvfs4fzzzx","entryDate":"2024-12-31","score":2,"note":"\u001fé",)"
    R"("tagIds":[],"createdAt":"2025-01-01T00:00:01.000Z","updatedAt":"2025-01-01T00:00:01.000Z"}},)"
    R"("deletedDates":["2024-12-25"]},"version":0})";

// The instant at which the clock of a Journal starts: 08:00 in the clock's zone, written in UTC.
const QString kT1 = QStringLiteral("2025-01-01T00:00:00.000Z");

MoodStore::Draft draft(const char *date, int score, const QString &note = {}, QStringList tags = {})
{
    return {.entryDate = QString::fromLatin1(date),
            .score = score,
            .note = note,
            .tagIds = std::move(tags)};
}

// Puts the version after the state, in the order the store writes them, so the result can be
// compared with the store's output byte for byte.
QByteArray envelopeOf(const QByteArray &state)
{
    return "{\"state\":" + state + ",\"version\":0}";
}

// A mood store with storage, clock and random numbers of its own, so two journals in one test
// share nothing but the bytes handed over. The store is declared last and is therefore destroyed
// before the objects it was built from.
struct Journal
{
    explicit Journal(const QByteArray &stored = {})
    {
        // The bytes must be in place before the store is made, since that is what it hydrates
        // from. An empty argument leaves the key absent, as on a first start.
        if (!stored.isEmpty())
            storage.values.insert(StorageKeys::mood, stored);
        store = std::make_unique<MoodStore>(storage, clock, random);
        // Hydration may finish only after the constructor, so the event loop has to run meanwhile.
        // A QVERIFY would merely leave this constructor and let the test go on with an unready
        // store, hence the fatal message.
        if (!QTest::qWaitFor([this] { return store->hasHydrated(); }))
            qFatal("store did not hydrate");
    }
    [[nodiscard]] QByteArray stored() const { return storage.values.value(StorageKeys::mood); }
    // "date=time" for each queued date, the time empty when unknown.
    [[nodiscard]] QStringList times() const
    {
        // Follows the order of the queue, so comparing the list checks order and times at once.
        QStringList out;
        for (const QString &date : store->deletedDates())
            out.append(date + u'=' + store->deletedAt(date));
        return out;
    }

    MemoryStorage storage;
    FixedClock clock = clockAt("2025-01-01T08:00:00");
    // The ids in kEarlier depend on these values and their order. The first id there is the
    // clock's milliseconds in base 36, "m5d4ruo0", followed by "i", the base 36 digit for 0.5.
    // Other numbers would break the byte comparison.
    ScriptedRandom random{{0.5, 0.123456789}};
    std::unique_ptr<MoodStore> store;
};

} // namespace

class TestDeletionTimes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void aDeletionRemembersWhenItWasMade()
    {
        Journal journal;
        journal.store->upsert(draft("2024-12-30", 5));
        journal.store->remove(QStringLiteral("2024-12-30"));
        journal.clock.advanceMSecs(1500);
        journal.store->remove(QStringLiteral("2024-12-29")); // never had an entry
        QCOMPARE(journal.times(), QStringList({u"2024-12-30=2025-01-01T00:00:00.000Z"_qs,
                                               u"2024-12-29=2025-01-01T00:00:01.500Z"_qs}));
        // The queue keeps the order of the deletions, not of the dates: the 30th stands before the
        // 29th. The times follow in a member of their own, right after the queue and still inside
        // the state.
        QVERIFY(
            journal.stored().endsWith(R"("deletedDates":["2024-12-30","2024-12-29"],)"
                                      R"("deletedAt":{"2024-12-30":"2025-01-01T00:00:00.000Z",)"
                                      R"("2024-12-29":"2025-01-01T00:00:01.500Z"}},"version":0})"));

        // Deleted again while queued: the later deletion is the one that counts.
        journal.clock.advanceMSecs(1000);
        // 1500 and 1000 milliseconds have passed by now, so the new time is 2.5 seconds after the
        // start. The date keeps its first place in the queue.
        journal.store->remove(QStringLiteral("2024-12-30"));
        QCOMPARE(journal.times().first(), u"2024-12-30=2025-01-01T00:00:02.500Z"_qs);

        // Read back as after a restart.
        Journal restarted(journal.stored());
        // The restarted journal's clock begins at the start time again, so the later times can
        // only have come from the stored bytes.
        QCOMPARE(restarted.times(), journal.times());
        QCOMPARE(restarted.store->envelope(), journal.stored());
    }

    // Each way a date leaves the queue takes its time with it; the times of the dates still
    // queued stay.
    void aTimeGoesWithItsDeletion_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("saved again") << u"upsert"_qs << QStringList({u"2024-12-29"_qs});
        QTest::newRow("clearDeleted") << u"clearDeleted"_qs << QStringList();
        QTest::newRow("clearAll") << u"clearAll"_qs << QStringList();
        QTest::newRow("sent before a later deletion")
            << u"clearDeletedBefore"_qs << QStringList({u"2024-12-29"_qs});
        QTest::newRow("replaced by a pull") << u"replaceAll"_qs << QStringList({u"2024-12-29"_qs});
    }
    void aTimeGoesWithItsDeletion()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, left);
        Journal journal;
        journal.store->remove(QStringLiteral("2024-12-30"));
        // Taken between the two deletions: the one of the 30th lies before the mark and the one of
        // the 29th after it. Both calls that receive the mark must therefore leave the 29th
        // queued.
        const quint64 mark = journal.store->changeMark();
        journal.clock.advanceMSecs(1000);
        journal.store->remove(QStringLiteral("2024-12-29"));

        // The last branch takes any name not listed above it, so a new row needs a branch of its
        // own here.
        if (how == u"upsert")
            journal.store->upsert(draft("2024-12-30", 6));
        else if (how == u"clearDeleted")
            journal.store->clearDeleted();
        else if (how == u"clearAll")
            journal.store->clearAll();
        else if (how == u"clearDeletedBefore")
            journal.store->clearDeletedBefore(mark);
        else
            journal.store->replaceAll({draft("2024-12-28", 7)}, mark);

        QCOMPARE(journal.store->deletedDates(), left);
        QVERIFY(journal.store->deletedAt(u"2024-12-30"_qs).isEmpty());
        // The surviving date must still have its own time, one second after the start. Where
        // nothing is left the loop has no work, and the next check covers the case.
        for (const QString &date : left)
            QCOMPARE(journal.store->deletedAt(date), u"2025-01-01T00:00:01.000Z"_qs);
        // With an empty queue the member disappears altogether; it is not left behind as an empty
        // object.
        QCOMPARE(journal.stored().contains("\"deletedAt\""), !left.isEmpty());
        // Looks for the date as a key with a timestamp as its value. An entry saved again for that
        // date does not match, because its key is followed by an object.
        QVERIFY(!journal.stored().contains("2024-12-30\":\"2025"));
    }

    // A journal without deletions is stored byte for byte as earlier versions store it.
    void aJournalWithoutDeletionsIsStoredAsBefore()
    {
        Journal journal;
        journal.store->upsert(draft("2025-01-01", 9, QStringLiteral("  \"好\"\t\\\n"),
                                    {QStringLiteral("p_work"), QStringLiteral("c_m5d4ruo0i")}));
        // The second entry in kEarlier was created one second after the first, and its id contains
        // that time as well.
        journal.clock.advanceMSecs(1000);
        journal.store->upsert(draft("2024-12-31", 2, QString(QChar(0x1f)) + u"é"));
        QByteArray expected = kEarlier;
        expected.replace(R"("deletedDates":["2024-12-25"])", R"("deletedDates":[])");
        QCOMPARE(journal.stored(), expected);

        // Nor does a deletion that has since been sent leave anything behind.
        journal.store->remove(QStringLiteral("2024-12-20"));
        // Empties the queue as after a successful sending. The date had no entry, so the stored
        // bytes must be back at what they were before the deletion.
        journal.store->clearDeleted();
        QCOMPARE(journal.stored(), expected);
    }

    // An earlier version's file: its deletion has no known time, and it is written back as it
    // was; a deletion made now adds its time alone.
    void anEarlierFileKeepsItsFormUntilADeletionIsMade()
    {
        Journal journal(kEarlier);
        // Nothing follows the equals sign: an unknown time is reported as empty and not replaced
        // by the present one.
        QCOMPARE(journal.times(), QStringList({u"2024-12-25="_qs}));
        QCOMPARE(journal.store->envelope(), kEarlier);
        // Saving an entry rewrites the file but does not touch the queue, so no deletedAt may
        // appear yet.
        journal.store->upsert(draft("2024-12-31", 3));
        QVERIFY(journal.stored().endsWith(R"("deletedDates":["2024-12-25"]},"version":0})"));

        // Only the new deletion gets a time. The older date stays in the queue without one, so the
        // two members need not have the same dates.
        journal.store->remove(QStringLiteral("2024-12-31"));
        QVERIFY(journal.stored().endsWith(
            R"("deletedDates":["2024-12-25","2024-12-31"],)"
            R"("deletedAt":{"2024-12-31":"2025-01-01T00:00:00.000Z"}},"version":0})"));
        // A missing deletedAt is a normal form and not damage, so no copy of the file is set
        // aside.
        QVERIFY(journal.storage.keptAside.isEmpty());
    }

    // What a stored "deletedAt" may hold, and what this version makes of it.
    void storedTimesAreReadWhereTheyCanBe_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QStringList>("times");
        // Whether the member is of another kind: written back as it was until the queue changes,
        // and kept aside before that change.
        QTest::addColumn<bool>("otherKind");
        const QByteArray queue = R"("deletedDates":["2024-12-25","2024-12-26"])";
        const QStringList unknown{u"2024-12-25="_qs, u"2024-12-26="_qs};
        // The times stand in the opposite order to the queue, so they have to be matched by date
        // and not by position.
        QTest::newRow("a time for each date")
            << QByteArray(R"({"entries":{},)" + queue +
                          R"(,"deletedAt":{"2024-12-26":"2025-01-01T00:00:00.000Z",)"
                          R"("2024-12-25":"2024-12-31T23:59:59.999Z"}})")
            << QStringList({u"2024-12-25=2024-12-31T23:59:59.999Z"_qs, u"2024-12-26="_qs + kT1})
            << false;
        // The times come before the dates they belong to, so a reader cannot drop unknown dates
        // until it has seen the queue. The 25th has no time here and stays unknown.
        QTest::newRow("before the queue")
            << QByteArray(R"({"deletedAt":{"2024-12-26":"2025-01-01T00:00:00.000Z"},)"
                          R"("entries":{},)" +
                          queue + "}")
            << QStringList({u"2024-12-25="_qs, u"2024-12-26="_qs + kT1}) << false;
        QTest::newRow("absent") << QByteArray(R"({"entries":{},)" + queue + "}") << unknown
                                << false;
        // Null is treated like an absent member, not like one of another kind.
        QTest::newRow("null") << QByteArray(R"({"entries":{},)" + queue + R"(,"deletedAt":null})")
                              << unknown << false;
        // The member is an object as expected and just its values are unusable, so these are
        // dropped without keeping a copy aside.
        QTest::newRow("values that are no timestamps")
            << QByteArray(R"({"entries":{},)" + queue +
                          R"(,"deletedAt":{"2024-12-25":5,"2024-12-26":"yesterday"}})")
            << unknown << false;
        // Both values have the shape of a timestamp, but 30 February does not exist and hour 24 is
        // not accepted, so checking the shape alone is not enough.
        QTest::newRow("impossible times")
            << QByteArray(R"({"entries":{},)" + queue +
                          R"(,"deletedAt":{"2024-12-25":"2025-02-30T00:00:00.000Z",)"
                          R"("2024-12-26":"2025-01-01T24:00:00.000Z"}})")
            << unknown << false;
        QTest::newRow("a time of a date no longer queued")
            << QByteArray(R"({"entries":{},)" + queue +
                          R"(,"deletedAt":{"2024-12-20":"2025-01-01T00:00:00.000Z"}})")
            << unknown << false;
        // A list cannot be matched to dates. This row and the next hold a whole member of another
        // kind, which must not be lost silently.
        QTest::newRow("a list") << QByteArray(R"({"entries":{},)" + queue +
                                              R"(,"deletedAt":["2025-01-01T00:00:00.000Z"]})")
                                << unknown << true;
        QTest::newRow("a text") << QByteArray(R"({"entries":{},)" + queue +
                                              R"(,"deletedAt":"2025-01-01T00:00:00.000Z"})")
                                << unknown << true;
    }
    void storedTimesAreReadWhereTheyCanBe()
    {
        QFETCH(QByteArray, state);
        QFETCH(QStringList, times);
        QFETCH(bool, otherKind);
        const QByteArray stored = envelopeOf(state);
        // Has to be set before the journal is made, as the warning comes while the stored bytes
        // are read. QtTest also fails the test if the expected message never arrives.
        if (otherKind)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("velto-mood")));
        Journal journal(stored);
        QCOMPARE(journal.times(), times);
        // Whatever the times look like, the deletions themselves must survive.
        QCOMPARE(journal.store->deletedDates().size(), 2);
        if (otherKind)
            QCOMPARE(journal.store->envelope(), stored);

        // The next deletion writes the member in this version's form, the other one kept aside.
        journal.store->remove(QStringLiteral("2024-12-27"));
        // The change rewrites the member, so this is the moment at which the form it replaces is
        // kept, once.
        QCOMPARE(journal.storage.keptAside.size(), otherKind ? 1 : 0);
        QCOMPARE(journal.store->deletedAt(u"2024-12-27"_qs), kT1);
        // What was written after the change must read back without loss, including the dates whose
        // time stayed unknown.
        Journal restarted(journal.stored());
        QCOMPARE(restarted.times(), journal.times());
    }
};

QTEST_GUILESS_MAIN(TestDeletionTimes)
#include "tst_deletiontimes.moc"
