/*
 * Checks that HydrationWait calls back once when a store has finished loading, whether that
 * happened before or after start(). A MoodStore over memory storage does the loading, which
 * completes when the event loop runs. The tests therefore choose the moment by letting the loop
 * run, through the QTRY macros, either before or after they start, cancel or replace a wait.
 */
#include "base/RandomSource.h"
#include "journal/MoodStore.h"
#include "storage/HydrationWait.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QTest>

#include <optional>

class TestHydrationWait : public QObject
{
    Q_OBJECT

    FixedClock m_clock = clockAt("2025-01-01T08:00:00");
    ScriptedRandom m_random{{0.5}};

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void readyAtOnceWhenAlreadyHydrated()
    {
        MemoryStorage storage;
        MoodStore store(storage, m_clock, m_random);
        // Loading is driven to its end first, so start() below meets a hydrated store and has to
        // call back before it returns.
        QTRY_VERIFY(store.hasHydrated());
        HydrationWait wait;
        int calls = 0;
        wait.start(store, [&] { ++calls; });
        QCOMPARE(calls, 1);
        QVERIFY(!wait.waiting());
    }

    void readyOnceWhenHydrationFinishes()
    {
        MemoryStorage storage;
        MoodStore store(storage, m_clock, m_random);
        HydrationWait wait;
        int calls = 0;
        bool hydratedWhenCalled = false;
        wait.start(store, [&] {
            ++calls;
            hydratedWhenCalled = store.hasHydrated();
        });
        // The event loop has not run since the store was built, so loading cannot have finished
        // yet.
        QCOMPARE(calls, 0);
        QVERIFY(wait.waiting());
        QTRY_COMPARE(calls, 1);
        QVERIFY(hydratedWhenCalled);
        QVERIFY(!wait.waiting());
        Q_EMIT store.hydrated(); // a second notice is not a second hydration
        QCOMPARE(calls, 1);
    }

    void cancelledOrDestroyedWaitsNeverCall_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("cancelled") << false;
        QTest::newRow("destroyed") << true;
    }
    void cancelledOrDestroyedWaitsNeverCall()
    {
        QFETCH(bool, destroy);
        MemoryStorage storage;
        MoodStore store(storage, m_clock, m_random);
        // The optional lets one row destroy the wait while the store lives on and still hydrates.
        std::optional<HydrationWait> wait;
        wait.emplace();
        int calls = 0;
        wait->start(store, [&] { ++calls; });
        if (destroy)
            wait.reset();
        else
            wait->cancel();
        // Hydration has to happen before the count is read; checked earlier, zero calls would
        // prove nothing.
        QTRY_VERIFY(store.hasHydrated());
        QCOMPARE(calls, 0);
        if (wait)
            QVERIFY(!wait->waiting());
    }

    void startingAgainReplacesTheEarlierWait()
    {
        MemoryStorage storage;
        MoodStore store(storage, m_clock, m_random);
        HydrationWait wait;
        int first = 0;
        int second = 0;
        wait.start(store, [&] { ++first; });
        wait.start(store, [&] { ++second; });
        // Both callbacks would be due at the same hydration, so once the second has run a count of
        // zero shows the first was discarded.
        QTRY_COMPARE(second, 1);
        QCOMPARE(first, 0);
    }
};

QTEST_GUILESS_MAIN(TestHydrationWait)
#include "tst_hydrationwait.moc"
