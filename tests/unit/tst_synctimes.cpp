// The times a sync carries, so that a service can keep the newest version of each day: each
// entry's updatedAt and each deletion's time go out, and a pulled entry keeps the service's time.
#include "base/RandomSource.h"
#include "storage/StorageKeys.h"
#include "program/AppContext.h"
#include "support/FakeService.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QtTest>

Q_DECLARE_METATYPE(OrderedJson)

namespace {

const QString kEmail = QStringLiteral("mei@example.com");
const QString kPassword = QStringLiteral("moon-2025");
const QString kPush = QStringLiteral("/sync/push");
const QString kPull = QStringLiteral("/sync/pull");

struct World
{
    explicit World(const QByteArray &storedMood = {})
        : storage(storageWith(storedMood))
        , context(storage, clock, random, {.apiBase = fake.base(), .credentials = &keys})
    {
        fake.addAccount(kEmail, kPassword);
        if (!QTest::qWaitFor([this] {
                return context.mood().hasHydrated() && context.tags().hasHydrated() &&
                       context.auth().hasHydrated();
            }))
            qFatal("stores did not hydrate");
        if (QCoro::waitFor(context.auth().login(kEmail, kPassword)))
            qFatal("could not sign in");
    }
    static MemoryStorage storageWith(const QByteArray &storedMood)
    {
        MemoryStorage storage;
        if (!storedMood.isEmpty())
            storage.values.insert(StorageKeys::mood, storedMood);
        return storage;
    }

    bool sync() { return !QCoro::waitFor(context.sync().syncNow()); }
    [[nodiscard]] QByteArray lastPush() const
    {
        const QList<RecordedRequest> pushes = fake.requests("POST", kPush);
        return pushes.isEmpty() ? QByteArray() : pushes.last().body;
    }
    [[nodiscard]] const MoodEntry *entry(const char *date)
    {
        return context.mood().entries().find(QString::fromLatin1(date));
    }

    MemoryStorage storage;
    MemoryCredentialStore keys;
    FakeService fake;
    FixedClock clock = clockAt("2025-06-15T09:30:00"); // 01:30 UTC
    SeededRandom random{7};
    AppContext context;
};

} // namespace

class TestSyncTimes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    // Each entry with the time of its latest save, each deletion with the time it was made; a
    // deletion kept from an earlier version, whose time is not known, goes without one.
    void thePushCarriesEachRecordsTime()
    {
        const QByteArray earlier =
            R"({"state":{"entries":{},"deletedDates":["2025-06-01"]},"version":0})";
        World world(earlier);
        world.context.mood().upsert({u"2025-06-14"_qs, 8, u"晚饭"_qs, {u"p_food"_qs}});
        world.clock.advanceMSecs(61'000);
        world.context.mood().upsert({u"2025-06-13"_qs, 3, {}, {}});
        world.clock.advanceMSecs(1);
        world.context.mood().upsert({u"2025-06-14"_qs, 9, u"晚饭"_qs, {u"p_food"_qs}});
        world.context.mood().remove(u"2025-06-12"_qs);

        QVERIFY(world.sync());
        QCOMPARE(
            world.lastPush(),
            QByteArray(R"({"entries":[)"
                       R"({"entryDate":"2025-06-14","score":9,"note":"晚饭","tagNames":["饮食"],)"
                       R"("deleted":false,"updatedAt":"2025-06-15T01:31:01.001Z"},)"
                       R"({"entryDate":"2025-06-13","score":3,"note":"","tagNames":[],)"
                       R"("deleted":false,"updatedAt":"2025-06-15T01:31:01.000Z"},)"
                       R"({"entryDate":"2025-06-01","score":0,"note":"","tagNames":[],)"
                       R"("deleted":true},)"
                       R"({"entryDate":"2025-06-12","score":0,"note":"","tagNames":[],)"
                       R"("deleted":true,"deletedAt":"2025-06-15T01:31:01.001Z"}]})"));
    }

    // A stored updatedAt that is not a timestamp is not sent: the service would refuse the
    // whole push for it. Entries of another shape send theirs like any other.
    void anEntryWhoseTimeIsNoTimestampGoesWithoutOne_data()
    {
        QTest::addColumn<QByteArray>("updatedAt");
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<QByteArray>("sent");
        const QByteArray none = R"("deleted":false})";
        QTest::newRow("a timestamp") << QByteArray(R"("2025-06-10T12:00:00.000Z")") << QByteArray()
                                     << QByteArray(R"("deleted":false,"updatedAt":)"
                                                   R"("2025-06-10T12:00:00.000Z"})");
        QTest::newRow("with an unknown member")
            << QByteArray(R"("2025-06-10T12:00:00.000Z")") << QByteArray(R"(,"mood":"x")")
            << QByteArray(R"("deleted":false,"updatedAt":"2025-06-10T12:00:00.000Z"})");
        QTest::newRow("some text") << QByteArray(R"("t2")") << QByteArray() << none;
        QTest::newRow("without milliseconds")
            << QByteArray(R"("2025-06-10T12:00:00Z")") << QByteArray() << none;
        QTest::newRow("in another zone")
            << QByteArray(R"("2025-06-10T12:00:00.000+08:00")") << QByteArray() << none;
        // Read as the timestamp it spells, and sent as one.
        QTest::newRow("escaped")
            << QByteArray(R"("2025-06-10T12:00:00.000\u005a")") << QByteArray()
            << QByteArray(R"("deleted":false,"updatedAt":"2025-06-10T12:00:00.000Z"})");
        QTest::newRow("a number") << QByteArray("5") << QByteArray() << none;
    }
    void anEntryWhoseTimeIsNoTimestampGoesWithoutOne()
    {
        QFETCH(QByteArray, updatedAt);
        QFETCH(QByteArray, extra);
        QFETCH(QByteArray, sent);
        const QByteArray stored =
            R"({"state":{"entries":{"2025-06-10":{"id":"a","entryDate":"2025-06-10","score":6,)"
            R"("note":"","tagIds":[],"createdAt":"2025-06-10T12:00:00.000Z","updatedAt":)" +
            updatedAt + extra + R"(}},"deletedDates":[]},"version":0})";
        World world(stored);
        QCOMPARE(world.context.mood().entries().size(), 1);
        QVERIFY(world.sync());
        const QByteArray ending = sent + "]}";
        QVERIFY2(world.lastPush().endsWith(ending), world.lastPush().constData());
    }

    // A pulled entry keeps the service's time, or a stale copy pulled here would be pushed back
    // later as if it were the newest edit. Without a usable time it is saved now.
    void aPulledEntryKeepsTheServicesTime_data()
    {
        QTest::addColumn<OrderedJson>("updatedAt");
        QTest::addColumn<QString>("kept");
        const QString now = u"2025-06-15T01:30:00.000Z"_qs;
        QTest::newRow("a timestamp")
            << OrderedJson("2025-06-10T12:00:00.000Z") << u"2025-06-10T12:00:00.000Z"_qs;
        QTest::newRow("absent") << OrderedJson() << now;
        QTest::newRow("not a timestamp") << OrderedJson("gestern") << now;
        QTest::newRow("a number") << OrderedJson(1718000000000) << now;
    }
    void aPulledEntryKeepsTheServicesTime()
    {
        QFETCH(OrderedJson, updatedAt);
        QFETCH(QString, kept);
        World world;
        OrderedJson record = {{"entryDate", "2025-06-10"}, {"score", 6}, {"note", "别处记的"}};
        if (!updatedAt.is_null())
            record["updatedAt"] = updatedAt;
        world.fake.setSyncedEntries(OrderedJson::array({record}));

        QVERIFY(world.sync());
        QVERIFY(world.entry("2025-06-10"));
        QCOMPARE(world.entry("2025-06-10")->updatedAt(), kept);
        QCOMPARE(world.entry("2025-06-10")->createdAt(), kept);

        // And it goes out again with that time, unchanged, until it is edited here.
        world.clock.advanceDays(1);
        QVERIFY(world.sync());
        QVERIFY(world.lastPush().contains((u"\"updatedAt\":\""_qs + kept + u'"').toUtf8()));
        world.context.mood().upsert({u"2025-06-10"_qs, 7, {}, {}});
        QCOMPARE(world.entry("2025-06-10")->updatedAt(), u"2025-06-16T01:30:00.000Z"_qs);
    }

    // The deletions a push has sent are forgotten with their times; one made while the push
    // waits keeps its time for the next sync.
    void sentDeletionsTakeTheirTimesWithThem()
    {
        World world;
        world.context.mood().upsert({u"2025-06-10"_qs, 6, {}, {}});
        world.context.mood().upsert({u"2025-06-11"_qs, 6, {}, {}});
        world.context.mood().remove(u"2025-06-10"_qs);
        world.fake.hold("POST", kPush);
        QCoro::Task<std::optional<ServiceError>> waiting = world.context.sync().syncNow();
        QTRY_COMPARE(world.fake.count("POST", kPush), 1);
        world.clock.advanceMSecs(5000);
        world.context.mood().remove(u"2025-06-11"_qs);
        world.fake.release("POST", kPush);
        QVERIFY(!QCoro::waitFor(std::move(waiting)));

        QCOMPARE(world.context.mood().deletedDates(), QStringList({u"2025-06-11"_qs}));
        QVERIFY(world.context.mood().deletedAt(u"2025-06-10"_qs).isEmpty());
        QCOMPARE(world.context.mood().deletedAt(u"2025-06-11"_qs), u"2025-06-15T01:30:05.000Z"_qs);
        const QByteArray stored = world.storage.values.value(StorageKeys::mood);
        QVERIFY(stored.contains(R"("deletedAt":{"2025-06-11":"2025-06-15T01:30:05.000Z"})"));

        QVERIFY(world.sync());
        QVERIFY(world.lastPush().contains(
            R"("entryDate":"2025-06-11","score":0,"note":"","tagNames":[],"deleted":true,)"
            R"("deletedAt":"2025-06-15T01:30:05.000Z"})"));
        QVERIFY(world.context.mood().deletedDates().isEmpty());
        QVERIFY(!world.storage.values.value(StorageKeys::mood).contains("deletedAt"));
    }
};

QTEST_GUILESS_MAIN(TestSyncTimes)
#include "tst_synctimes.moc"
