// When the journal syncs without being asked: at start, on return to the window, a moment after
// a change; one sync at a time, and a change during one leads to exactly one more.
#include "base/RandomSource.h"
#include "cloud/SyncSchedule.h"
#include "program/AppContext.h"
#include "support/FakeService.h"
#include "support/KeepAnswer.h"
#include "support/MemoryCredentialStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QtTest>

#include <memory>

namespace {

const QString kEmail = QStringLiteral("mei@example.com");
const QString kPassword = QStringLiteral("moon-2025");
// The two paths a sync posts to; the tests count, hold, script and release requests by them to see
// and steer how far a sync has got.
const QString kPush = QStringLiteral("/sync/push");
const QString kPull = QStringLiteral("/sync/pull");

OrderedJson serviceEntry(const char *date, int score, const QStringList &tags = {})
{
    // Starts as an empty array, so an entry without tags carries [] for "tagNames" and not null.
    OrderedJson names = OrderedJson::array();
    for (const QString &tag : tags)
        names.push_back(toJson(tag));
    return {{"entryDate", date}, {"score", score}, {"note", ""}, {"tagNames", names}};
}

// One machine whose data folder and credential store outlive a run, on the fake service.
struct World
{
    // Runs after the members below are initialised, so start() can already use the storage, the
    // clock and the fake service.
    World() { start(); }

    void start()
    {
        // The old context must be gone before the new one is built, or two would work on the same
        // storage and credentials at once.
        context.reset();
        context = std::make_unique<AppContext>(
            storage, clock, random, ServiceSetup{.apiBase = fake.base(), .credentials = &keys});
        // Hydration needs the event loop. A failure here ends the whole program, because QVERIFY
        // would only return from this helper and let the test go on.
        if (!QTest::qWaitFor([this] {
                return context->mood().hasHydrated() && context->tags().hasHydrated() &&
                       context->auth().hasHydrated();
            }))
            qFatal("stores did not hydrate");
    }

    // Signed in, with the journal synced once; the requests counted from here.
    void signIn()
    {
        // Both calls yield an error on failure and nothing on success, so a true value means
        // trouble; the sync is only tried once the login has succeeded.
        if (QCoro::waitFor(context->auth().login(kEmail, kPassword)) ||
            QCoro::waitFor(schedule().syncNow()))
            qFatal("could not sign in and sync");
        fake.clearRequests();
    }

    [[nodiscard]] SyncSchedule &schedule() { return context->syncSchedule(); }
    [[nodiscard]] qsizetype pulls() const { return fake.count("POST", kPull); }

    // Moves the clock and runs the schedule's timer step.
    void after(qint64 msecs)
    {
        // The clock moves first because tick() judges what is due by it; no real time has to pass.
        clock.advanceMSecs(msecs);
        schedule().tick();
    }

    // Whether the schedule starts no sync: a request sent now and answered comes after anything
    // a sync would have sent.
    [[nodiscard]] bool quiet()
    {
        const qsizetype before = fake.requests().size();
        QCoro::waitFor(context->api().apiFetch(QStringLiteral("/chat/history")));
        // The probe is itself recorded, hence before + 1. A sync still waiting on a held answer
        // also makes this false, through running().
        return !schedule().running() && fake.requests().size() == before + 1;
    }

    MemoryStorage storage;
    MemoryCredentialStore keys;
    FakeService fake;
    FixedClock clock = clockAt("2025-06-15T09:30:00");
    SeededRandom random{7};
    // Declared last, so it is destroyed first, while the storage, credentials, clock and random
    // source it was given still exist.
    std::unique_ptr<AppContext> context;
};

} // namespace

class TestSyncSchedule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }
    void init()
    {
        // A new World for each test and each data row, so no journal, sign-in or request count
        // carries over.
        m_world = std::make_unique<World>();
        m_world->fake.addAccount(kEmail, kPassword);
    }
    void cleanup() { m_world.reset(); }

    void signedInStartSyncs()
    {
        World &w = *m_world;
        w.signIn();
        // Another machine backs up a day while this one is closed.
        w.fake.setSyncedEntries(OrderedJson::array({serviceEntry("2025-06-14", 8)}));
        // A restart: the new context finds the sign-in and the journal in what the World kept. The
        // fake keeps its count, which signIn() set to zero, so one pull belongs to this start.
        w.start();
        QTRY_VERIFY(w.context->mood().getByDate(QStringLiteral("2025-06-14")));
        QCOMPARE(w.pulls(), 1);
        // The pulled entry can appear before the sync has ended, and the completion time is only
        // compared after the end.
        QTRY_VERIFY(!w.schedule().running());
        QCOMPARE(w.schedule().lastCompleted(), w.clock.now());
    }

    void signedOutNothingIsSent()
    {
        World &w = *m_world;
        // From here each trigger is tried without an account: a change, ten minutes away and back,
        // a direct request and a restart. Requests are never cleared in this test, so the final
        // count covers both contexts.
        w.context->mood().upsert({QStringLiteral("2025-06-15"), 7, {}, {}});
        w.schedule().setWindowPresent(false);
        w.after(10 * 60'000);
        w.schedule().setWindowPresent(true);
        w.schedule().request();
        w.start();
        QVERIFY(w.quiet());
        QCOMPARE(w.fake.requests().size(), 1); // the probe of quiet()
        QCOMPARE(w.fake.requests().constFirst().path, u"/chat/history"_qs);
    }

    void returnToTheWindow_data()
    {
        QTest::addColumn<qint64>("awayMSecs");
        QTest::addColumn<int>("pulls");
        // The limit is inclusive: 179,999 ms away starts nothing, 180,000 ms starts a sync.
        QTest::newRow("a short look away") << qint64(3 * 60'000 - 1) << 0;
        QTest::newRow("three minutes away") << qint64(3 * 60'000) << 1;
        QTest::newRow("an hour away") << qint64(60 * 60'000) << 1;
    }
    void returnToTheWindow()
    {
        QFETCH(qint64, awayMSecs);
        QFETCH(int, pulls);
        World &w = *m_world;
        w.signIn();
        // Set after the sign-in's sync, so the entry can only reach the journal through a pull
        // made on the return.
        w.fake.setSyncedEntries(OrderedJson::array({serviceEntry("2025-06-14", 8)}));
        w.schedule().setWindowPresent(false);
        w.clock.advanceMSecs(awayMSecs);
        QVERIFY(w.quiet());
        w.schedule().setWindowPresent(true);
        QTRY_VERIFY(!w.schedule().running());
        // With no sync started, the wait above passes at once; this probe then shows that none was
        // about to send anything.
        QVERIFY(w.quiet());
        QCOMPARE(w.pulls(), pulls);
        QCOMPARE(bool(w.context->mood().getByDate(QStringLiteral("2025-06-14"))), pulls == 1);
    }

    void aChangeSyncsAMomentLater_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a save") << u"save"_qs;
        QTest::newRow("a deletion") << u"delete"_qs;
        QTest::newRow("an import") << u"import"_qs;
        QTest::newRow("demo data") << u"demo"_qs;
        QTest::newRow("a new tag") << u"addTag"_qs;
        QTest::newRow("a removed tag") << u"removeTag"_qs;
    }
    void aChangeSyncsAMomentLater()
    {
        QFETCH(QString, change);
        World &w = *m_world;
        // Made before signIn(), so its sync already covers the tag and the entry and they leave no
        // change waiting. They give the deletion and tag removal rows something to remove.
        const Tag coffee = w.context->tags().addTag(QStringLiteral("咖啡"));
        w.context->mood().upsert({QStringLiteral("2025-06-10"), 5, {}, {coffee.id}});
        w.signIn();
        const auto make = [&] {
            MoodStore &mood = w.context->mood();
            if (change == u"save")
                mood.upsert({QStringLiteral("2025-06-15"), 7, {}, {}});
            else if (change == u"delete")
                mood.remove(QStringLiteral("2025-06-10"));
            else if (change == u"import")
                mood.putAll({{QStringLiteral("2025-06-01"), 4, {}, {}},
                             {QStringLiteral("2025-06-02"), 6, {}, {}}});
            else if (change == u"demo")
                mood.seedDemo();
            else if (change == u"addTag")
                w.context->tags().addTag(QStringLiteral("散步"));
            else
                w.context->tags().removeTag(coffee.id);
        };
        make();
        // A run of changes: the sync waits for the last one.
        w.after(1'500);
        // The first change is now 1,500 ms old. The next one restarts the 2,000 ms wait, so the
        // sync is due at 3,500: still quiet at 3,499, running at 3,500. Counted from the first
        // change, it would have started at 2,000.
        QVERIFY(w.quiet());
        w.context->mood().upsert({QStringLiteral("2025-06-11"), 3, {}, {}});
        w.after(1'999);
        QVERIFY(w.quiet());
        w.after(1);
        QVERIFY(w.schedule().running());
        QTRY_VERIFY(!w.schedule().running());
        // Both changes went out in a single push.
        QCOMPARE(w.fake.count("POST", kPush), 1);
        QCOMPARE(w.pulls(), 1);
        // The sync's own pull is no change of the user's.
        w.after(60'000);
        // Had the pull counted as a change, a second sync would have started within this minute.
        QVERIFY(w.quiet());
        QCOMPARE(w.pulls(), 1);
    }

    void aChangeDuringASyncLeadsToExactlyOneMore()
    {
        World &w = *m_world;
        w.signIn();
        // The pull brings tag names this machine has never seen: tags the pull makes.
        w.fake.setSyncedEntries(
            OrderedJson::array({serviceEntry("2025-06-12", 6, {QStringLiteral("远足")})}));
        // Holding the answer keeps the first sync running for as long as the test needs to make
        // changes during it.
        w.fake.hold("POST", kPush);
        w.context->mood().upsert({QStringLiteral("2025-06-13"), 5, {}, {}});
        w.after(2'000);
        QTRY_COMPARE(w.fake.count("POST", kPush), 1);
        // Three changes while it waits, and asking again.
        w.context->mood().upsert({QStringLiteral("2025-06-14"), 8, {}, {}});
        w.context->mood().upsert({QStringLiteral("2025-06-15"), 7, {}, {}});
        w.context->mood().remove(QStringLiteral("2025-06-13"));
        w.schedule().request();
        // Well past the 2,000 ms wait, yet the push count stays at one because the first sync has
        // not ended.
        w.after(5'000);
        QCOMPARE(w.fake.count("POST", kPush), 1);
        w.fake.release("POST", kPush);
        QTRY_COMPARE(w.fake.count("POST", kPush), 2);
        QTRY_VERIFY(!w.schedule().running());
        w.after(60'000);
        QVERIFY(w.quiet());
        QCOMPARE(w.fake.count("POST", kPush), 2);
        QCOMPARE(w.pulls(), 2);
        // started() is not reset by clearing the fake's requests, so the sign-in's sync still
        // counts here: 1 + 2.
        QCOMPARE(w.schedule().started(), quint64(3)); // the sign-in's, and these two
        // The second push carried what changed during the first.
        const OrderedJson second = w.fake.requests("POST", kPush).at(1).json();
        // Each record becomes its date with "+" for a live entry or "-" for a deleted one.
        // 2025-06-13 was added before the first push and removed during it, so it now goes out as
        // a deletion, after the live entries.
        QStringList sent;
        for (const OrderedJson &record : second["entries"])
            sent << fromJson(record["entryDate"]) + (record["deleted"].get<bool>() ? u"-" : u"+");
        QCOMPARE(sent, (QStringList{u"2025-06-12+"_qs, u"2025-06-14+"_qs, u"2025-06-15+"_qs,
                                    u"2025-06-13-"_qs}));
        // Two pulls brought the same tag name, and it made one tag.
        QVERIFY(w.context->tags().customTags().size() == 1);
    }

    void aSyncAskedForWhileOneRunsWaitsForTheNext()
    {
        World &w = *m_world;
        w.signIn();
        w.fake.hold("POST", kPull);
        w.schedule().request();
        QTRY_COMPARE(w.pulls(), 1);
        // The outer optional is empty until the sync answers; the inner one holds the error, or
        // nothing on success.
        std::optional<std::optional<ServiceError>> asked;
        keep(w.schedule().syncNow(), asked);
        w.fake.release("POST", kPull);
        // Held again before the event loop runs, so the first pull gets its answer while the next
        // sync's pull is caught.
        w.fake.hold("POST", kPull);
        QTRY_COMPARE(w.pulls(), 2);
        // The first sync has ended without settling this call, which therefore waits for the
        // second.
        QVERIFY(!asked);
        w.fake.script("POST", kPull, FakeAnswer::failure(503, QStringLiteral("服务维护中")));
        w.fake.release("POST", kPull);
        QTRY_VERIFY(asked);
        // Were the sync to succeed, the empty default would make the comparison fail instead of
        // reading an absent error.
        QCOMPARE(asked->value_or(ServiceError{}).message, u"服务维护中"_qs);
        // The failed sync is not tried again straight away.
        QCOMPARE(w.pulls(), 2);
    }

    void theStateFollowsEachOutcome()
    {
        World &w = *m_world;
        w.signIn();
        QSignalSpy state(&w.schedule(), &SyncSchedule::stateChanged);
        const QDateTime first = w.schedule().lastCompleted();
        QVERIFY(first.isValid());
        QVERIFY(!w.schedule().lastFailure());

        // Moves time on, so a failure that wrongly updated the completion time would differ from
        // the first one.
        w.clock.advanceMSecs(90'000);
        w.fake.script("POST", kPull, FakeAnswer::cutOff());
        std::optional<std::optional<ServiceError>> failed;
        keep(w.schedule().syncNow(), failed);
        // True without a turn of the event loop: syncNow() marks the sync as running before it
        // waits for an answer.
        QVERIFY(w.schedule().running());
        QTRY_VERIFY(failed);
        QCOMPARE(*failed, ServiceError::noConnection());
        QCOMPARE(w.schedule().lastFailure(), ServiceError::noConnection());
        QCOMPARE(w.schedule().lastCompleted(), first);
        QVERIFY(!w.schedule().running());
        // One signal as the sync starts and one as it fails; the spy was attached after the
        // sign-in's sync.
        QCOMPARE(state.size(), 2);

        QVERIFY(!QCoro::waitFor(w.schedule().syncNow()));
        // A success clears the earlier failure and moves the completion time on by the 90 seconds.
        QVERIFY(!w.schedule().lastFailure());
        QCOMPARE(w.schedule().lastCompleted(), w.clock.now());

        w.context->auth().logout();
        // Checked with no wait, so logging out has to clear the state before logout() returns.
        QVERIFY(!w.schedule().lastCompleted().isValid());
        QVERIFY(!w.schedule().lastFailure());
    }

private:
    std::unique_ptr<World> m_world;
};

QTEST_MAIN(TestSyncSchedule)
#include "tst_syncschedule.moc"
