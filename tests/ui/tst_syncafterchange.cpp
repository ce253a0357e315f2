// The record screen's save and the history screen's deletion each lead to one sync a moment
// later when signed in, and neither waits for it.
#include "ui/screens/history/HistoryViewModel.h"
#include "ui/screens/record/RecordViewModel.h"
#include "ui/app/Router.h"
#include "base/RandomSource.h"
#include "program/AppContext.h"
#include "support/FakeService.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QtTest>

namespace {

const QString kEmail = QStringLiteral("mei@example.com");
const QString kPassword = QStringLiteral("moon-2025");
const QString kPush = QStringLiteral("/sync/push");
const QString kPull = QStringLiteral("/sync/pull");
const QString kToday = QStringLiteral("2025-06-15");
const QString kYesterday = QStringLiteral("2025-06-14");
const QString kEarlier = QStringLiteral("2025-06-10"); // a gap: saving today is no milestone

struct World
{
    World()
        : context(storage, clock, random, {.apiBase = fake.base(), .credentials = &keys})
    {
        fake.addAccount(kEmail, kPassword);
        if (!QTest::qWaitFor([this] {
                return context.mood().hasHydrated() && context.tags().hasHydrated() &&
                       context.auth().hasHydrated();
            }))
            qFatal("stores did not hydrate");
        context.mood().upsert({kYesterday, 6, QStringLiteral("昨天"), {}});
        context.mood().upsert({kEarlier, 5, {}, {}});
    }

    // Signed in, with the journal already on the service.
    void signIn()
    {
        if (QCoro::waitFor(context.auth().login(kEmail, kPassword)) ||
            QCoro::waitFor(context.sync().syncNow()))
            qFatal("could not sign in and sync");
        fake.clearRequests();
    }

    [[nodiscard]] QStringList serviceDates() const
    {
        QStringList dates;
        for (const OrderedJson &kept : fake.syncedEntries())
            dates.append(fromJson(kept["entryDate"]));
        return dates;
    }

    MemoryStorage storage;
    MemoryCredentialStore keys;
    FakeService fake;
    FixedClock clock = clockAt("2025-06-15T09:30:00");
    SeededRandom random{7};
    AppContext context;
};

} // namespace

class TestSyncAfterChange : public QObject
{
    Q_OBJECT

    // Makes the change through its screen, which is gone again when this returns.
    static void change(World &world, const QString &kind)
    {
        Router router;
        router.push(QStringLiteral("/record"));
        if (kind == u"save") {
            RecordViewModel screen(
                {world.context.mood(), world.context.tags(), world.context.clock()}, &router,
                QStringLiteral("/record"));
            screen.setScore(7);
            screen.save();
            // Closed at once: the screen does not wait for the sync.
            QCOMPARE(router.depth(), 1);
            QCOMPARE(world.context.mood().getByDate(kToday)->score(), 7);
        } else {
            HistoryViewModel screen(
                {world.context.mood(), world.context.tags(), world.context.clock()});
            screen.requestDelete(kYesterday);
            screen.dialogs()->choose(1);
            QVERIFY(!world.context.mood().getByDate(kYesterday));
        }
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void theChange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("saving a day") << u"save"_qs;
        QTest::newRow("deleting a day") << u"delete"_qs;
    }

    void signedOutNothingIsSent_data() { theChange_data(); }
    void signedOutNothingIsSent()
    {
        QFETCH(QString, kind);
        World world;
        change(world, kind);
        if (QTest::currentTestFailed())
            return;
        world.clock.advanceMSecs(2'000);
        world.context.syncSchedule().tick();
        // A request sent after the change; once it has been answered, anything the change had
        // sent would have arrived before it.
        QCoro::waitFor(world.context.api().apiFetch(QStringLiteral("/chat/history")));
        QCOMPARE(world.fake.requests().size(), 1);
        QCOMPARE(world.fake.requests()[0].path, u"/chat/history"_qs);
        if (kind == u"delete")
            QCOMPARE(world.context.mood().deletedDates(), QStringList({kYesterday}));
    }

    void signedInOneSyncRunsOn_data() { theChange_data(); }
    void signedInOneSyncRunsOn()
    {
        QFETCH(QString, kind);
        World world;
        world.signIn();
        const QString earlierId = world.context.mood().getByDate(kEarlier)->id();
        world.fake.hold("POST", kPush);

        change(world, kind);
        if (QTest::currentTestFailed())
            return;
        // The sync waits a moment for further changes.
        world.clock.advanceMSecs(1'999);
        world.context.syncSchedule().tick();
        QVERIFY(!world.context.syncSchedule().running());
        world.clock.advanceMSecs(1);
        world.context.syncSchedule().tick();
        QTRY_COMPARE(world.fake.count("POST", kPush), 1);
        QCOMPARE(world.fake.count("POST", kPull), 0);
        world.fake.release("POST", kPush);

        // The pull has replaced the journal: every entry is made afresh.
        QTRY_VERIFY(world.context.mood().getByDate(kEarlier)->id() != earlierId);
        QCOMPARE(world.fake.count("POST", kPush), 1);
        QCOMPARE(world.fake.count("POST", kPull), 1);
        QVERIFY(world.context.mood().deletedDates().isEmpty());
        const QStringList expected =
            kind == u"save" ? QStringList({kYesterday, kEarlier, kToday}) : QStringList({kEarlier});
        QCOMPARE(world.serviceDates(), expected);
    }
};

QTEST_MAIN(TestSyncAfterChange)
#include "tst_syncafterchange.moc"
