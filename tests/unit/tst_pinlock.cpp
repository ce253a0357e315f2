/*
 * Checks PinLock's rules through its public calls: what counts as a PIN, how it is stored, how
 * wrong tries add up to waits, and how a PIN is replaced or removed. Each test works on a Machine
 * whose storage and clock outlast the settings and lock, so start() can rebuild those two and show
 * what was really saved. Time moves only when a test advances the clock, which makes each wait
 * exact to the millisecond.
 */
#include "desktop/PinLock.h"
#include "storage/StorageKeys.h"
#include "desktop/SettingsStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <memory>
#include <sodium.h>

using namespace std::chrono_literals;
using Outcome = PinAnswer::Outcome;

// Makes Outcome usable as a column type in the data tables below. The macro has to stand at global
// scope, outside the class.
Q_DECLARE_METATYPE(PinAnswer::Outcome)

// The app lock's PIN on real settings in memory storage, with the clock fixed.
class TestPinLock : public QObject
{
    Q_OBJECT

    // The cheapest Argon2id there is, where the test is about counting rather than hashing.
    static constexpr PinLock::HashCost cheap{crypto_pwhash_OPSLIMIT_MIN,
                                             crypto_pwhash_MEMLIMIT_MIN};

    // Settings and lock sit behind pointers so that start() can replace them while storage and
    // clock stay as they are.
    struct Machine
    {
        explicit Machine(PinLock::HashCost cost = cheap) { start(cost); }
        // Loads the settings afresh from the same storage, as the next run would.
        void start(PinLock::HashCost cost = cheap)
        {
            // The lock was built on the current settings object, so it goes before that object is
            // replaced.
            lock.reset();
            settings = std::make_unique<SettingsStore>(storage);
            lock = std::make_unique<PinLock>(*settings, clock, cost);
        }

        // Storage and clock come first because start(), run from the constructor, hands them to
        // the objects it makes, and they must also be destroyed last.
        MemoryStorage storage;
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        std::unique_ptr<SettingsStore> settings;
        std::unique_ptr<PinLock> lock;
    };

    static PinDigits pin(const char *text)
    {
        return PinDigits::fromText(QString::fromLatin1(text));
    }

    static Outcome setPin(Machine &m, const char *text)
    {
        return QCoro::waitFor(m.lock->setPin(pin(text))).outcome;
    }
    static PinAnswer verify(Machine &m, const char *text)
    {
        return QCoro::waitFor(m.lock->verify(pin(text)));
    }
    // `count` wrong tries, each let through by moving the clock past any wait it started.
    static bool failTimes(Machine &m, int count)
    {
        for (int i = 0; i < count; ++i) {
            // The clock moves before a try, not after it, so the wait begun by the last failure is
            // still whole on return: failTimes(m, 6) leaves the clock at the sixth failure with 60
            // s to go.
            m.clock.advanceMSecs(m.lock->remainingDelay().count());
            // The PIN under test must not be "0000". Any other outcome, such as Delayed, stops the
            // loop, so a true result means that exactly count tries were checked and found wrong.
            if (verify(m, "0000").outcome != Outcome::Wrong)
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void keepsOnlyAnArgon2idHash()
    {
        // The default cost is needed here because the prefix expected below spells out its memory
        // and time figures; the cheap cost would give others.
        Machine m(PinLock::defaultCost);
        QCOMPARE(setPin(m, "482913"), Outcome::Accepted);
        const QString hash = m.settings->pinHash();
        QVERIFY2(hash.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=3,p=1$")),
                 qPrintable(hash));
        // Searching the whole stored record rather than one field finds the digits wherever they
        // might have been written.
        const QByteArray stored = m.storage.values.value(StorageKeys::settings);
        QVERIFY(stored.contains(hash.toLatin1()));
        QVERIFY(!stored.contains("482913"));
        QVERIFY(m.lock->hasPin());
        QVERIFY(m.settings->appLockEnabled());
    }

    void checksOffTheUiThread()
    {
        Machine m(PinLock::defaultCost);
        QCOMPARE(setPin(m, "4829"), Outcome::Accepted);
        // The task is kept rather than awaited, so the lock can be looked at while this check is
        // in flight. The full hashing cost keeps it running long enough for that.
        auto task = m.lock->verify(pin("4829"));
        // Still hashing when the call has returned: the UI thread was not held.
        QVERIFY(!task.isReady());
        QVERIFY(m.lock->busy());
        // A second check is turned away instead of queued, even with the right PIN, and the first
        // still ends normally.
        QCOMPARE(verify(m, "4829").outcome, Outcome::Busy);
        QCOMPARE(QCoro::waitFor(task).outcome, Outcome::Accepted);
        QVERIFY(!m.lock->busy());
    }

    void verifiesTheRightPinOnly_data()
    {
        QTest::addColumn<QString>("tried");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("failures");
        QTest::newRow("right") << QStringLiteral("27051") << Outcome::Accepted << 0;
        QTest::newRow("one digit off") << QStringLiteral("27052") << Outcome::Wrong << 1;
        // Four digits make a well-formed PIN, so this is a real try and counts as a failure,
        // although it matches the start of "27051".
        QTest::newRow("a prefix") << QStringLiteral("2705") << Outcome::Wrong << 1;
        // Not a PIN at all: no try was made.
        QTest::newRow("letters") << QStringLiteral("2705a") << Outcome::Malformed << 0;
    }
    void verifiesTheRightPinOnly()
    {
        QFETCH(QString, tried);
        Machine m;
        QCOMPARE(setPin(m, "27051"), Outcome::Accepted);
        // QTEST compares with the named column of the current row, so the expected value needs no
        // QFETCH.
        QTEST(QCoro::waitFor(m.lock->verify(PinDigits::fromText(tried))).outcome, "outcome");
        QTEST(m.lock->failures(), "failures");
    }

    void setsOnlyFourToSixDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("three digits") << QStringLiteral("123") << Outcome::Malformed;
        QTest::newRow("four digits") << QStringLiteral("1234") << Outcome::Accepted;
        QTest::newRow("six digits") << QStringLiteral("123456") << Outcome::Accepted;
        QTest::newRow("seven digits") << QStringLiteral("1234567") << Outcome::Malformed;
        QTest::newRow("letters") << QStringLiteral("12ab") << Outcome::Malformed;
        // The space is not trimmed away: the text is refused as it stands, though four good digits
        // follow.
        QTest::newRow("a space") << QStringLiteral(" 1234") << Outcome::Malformed;
        // Unicode classes these as decimal digits, so a test with QChar::isDigit() would let them
        // through. Only the ASCII digits may count.
        QTest::newRow("full-width digits") << QStringLiteral("１２３４") << Outcome::Malformed;
        QTest::newRow("empty") << QString() << Outcome::Malformed;
    }
    void setsOnlyFourToSixDigits()
    {
        QFETCH(QString, text);
        QFETCH(Outcome, outcome);
        Machine m;
        QCOMPARE(QCoro::waitFor(m.lock->setPin(PinDigits::fromText(text))).outcome, outcome);
        // Setting a PIN also turns the app lock on, and a refused one must leave both untouched.
        QCOMPARE(m.lock->hasPin(), outcome == Outcome::Accepted);
        QCOMPARE(m.settings->appLockEnabled(), outcome == Outcome::Accepted);
    }

    void delayTable_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("seconds");
        // Four failures are free. From the fifth on the wait is 30 s doubled for each further
        // failure: 11 failures give 30 × 64 = 1920 s, and 12 would give 3840 s, which the cap
        // brings down to 3600.
        QTest::newRow("4") << 4 << 0;
        QTest::newRow("5") << 5 << 30;
        QTest::newRow("6") << 6 << 60;
        QTest::newRow("7") << 7 << 120;
        QTest::newRow("8") << 8 << 240;
        QTest::newRow("11") << 11 << 1920;
        QTest::newRow("12, capped") << 12 << 3600;
        // Uncapped doubling would reach 30 × 2^35 s here, far beyond a 32-bit integer, so the cap
        // must hold without the sum overflowing first.
        QTest::newRow("40") << 40 << 3600;
    }
    void delayTable()
    {
        QFETCH(int, failures);
        QTEST(int(PinLock::delayAfter(failures).count()), "seconds");
    }

    void waitsGrowWithWrongTriesAndEndWithARightOne()
    {
        Machine m;
        QCOMPARE(setPin(m, "8642"), Outcome::Accepted);
        QVERIFY(failTimes(m, 4));
        QCOMPARE(m.lock->remainingDelay(), 0ms);

        const PinAnswer fifth = verify(m, "0000");
        QCOMPARE(fifth.outcome, Outcome::Wrong);
        // The wait is reckoned from the moment of the failed try, and the answer carries its end
        // so that a caller need not ask the lock again.
        QCOMPARE(fifth.retryAt, m.clock.now().addSecs(30));
        QCOMPARE(m.lock->lockedUntil(), fifth.retryAt);

        // Refused unchecked during the wait, even the right PIN, and not counted.
        m.clock.advanceMSecs(29'000);
        const PinAnswer early = verify(m, "8642");
        QCOMPARE(early.outcome, Outcome::Delayed);
        // The refused try does not push the end of the wait back: it stays 30 s after the fifth
        // failure, so 1 s is left at 29 s.
        QCOMPARE(early.retryAt, fifth.retryAt);
        QCOMPARE(m.lock->remainingDelay(), 1000ms);
        QCOMPARE(m.lock->failures(), 5);

        m.clock.advanceMSecs(1000);
        // 29 s and 1 s make exactly 30, and at that instant a try is checked again. Being wrong,
        // it is the sixth failure and starts a wait of 60 s.
        QCOMPARE(verify(m, "0000").retryAt, m.clock.now().addSecs(60));

        m.clock.advanceMSecs(60'000);
        QCOMPARE(verify(m, "8642").outcome, Outcome::Accepted);
        QCOMPARE(m.lock->failures(), 0);
        QVERIFY(!m.lock->lockedUntil().isValid());
        // The accepted PIN cleared the count, so this is a first failure again and carries no
        // retry time.
        QCOMPARE(verify(m, "0000").retryAt, QDateTime());
    }

    void waitSurvivesARestart()
    {
        Machine m;
        QCOMPARE(setPin(m, "8642"), Outcome::Accepted);
        QVERIFY(failTimes(m, 6));
        m.clock.advanceMSecs(20'000);

        m.start();
        // Loading may finish after start() has returned, so the count and the wait are read only
        // once the settings report it done.
        QTRY_VERIFY(m.settings->hasHydrated());
        QCOMPARE(m.lock->failures(), 6);
        // Six failures started a 60 s wait and 20 s had passed before the restart. Both the count
        // and the end of the wait come from storage, as the lock object is new.
        QCOMPARE(m.lock->remainingDelay(), 40s);
        QCOMPARE(verify(m, "8642").outcome, Outcome::Delayed);
        m.clock.advanceMSecs(40'000);
        QCOMPARE(verify(m, "8642").outcome, Outcome::Accepted);
    }

    void clockSetBackCannotStretchTheWait()
    {
        Machine m;
        QCOMPARE(setPin(m, "8642"), Outcome::Accepted);
        QVERIFY(failTimes(m, 5));
        // The stored end of the wait now lies 30 days and 30 s ahead. What remains must still be
        // held to the 30 s that five failures earn, or a corrected clock would shut the user out
        // for a month.
        m.clock.advanceDays(-30);
        QCOMPARE(m.lock->remainingDelay(), 30s);
    }

    void settingsWrittenBeforeStillLoad()
    {
        Machine m;
        // This record has no fields for a PIN, a failure count or a wait, so each of them has to
        // fall back to its empty value when loaded.
        m.storage.values.insert(
            StorageKeys::settings,
            R"({"state":{"appLockEnabled":true,"onboarded":true},"version":0})");
        m.start();
        QTRY_VERIFY(m.settings->hasHydrated());
        QVERIFY(m.settings->appLockEnabled());
        QVERIFY(!m.lock->hasPin());
        QCOMPARE(m.lock->failures(), 0);
        QCOMPARE(m.lock->remainingDelay(), 0ms);
        QVERIFY(m.storage.keptAside.isEmpty());
        // A lock left on without a PIN takes a first PIN as if it were off.
        QCOMPARE(setPin(m, "1357"), Outcome::Accepted);
    }

    void anotherPinOnlyThroughTheCurrentOne()
    {
        Machine m;
        QCOMPARE(setPin(m, "1111"), Outcome::Accepted);
        // setPin() is for a first PIN only. With one in place it must refuse, or it would be a way
        // round the check that change() makes.
        QCOMPARE(setPin(m, "2222"), Outcome::NotAllowed);

        // A wrong current PIN counts as a failed try just as in verify(), so change() gives no
        // free guesses.
        QCOMPARE(QCoro::waitFor(m.lock->change(pin("9999"), pin("2222"))).outcome, Outcome::Wrong);
        QCOMPARE(m.lock->failures(), 1);
        // The right current PIN does not help a new one that is too short, and the old PIN stays
        // in force: the next call still gives "1111".
        QCOMPARE(QCoro::waitFor(m.lock->change(pin("1111"), pin("22"))).outcome,
                 Outcome::Malformed);
        QCOMPARE(QCoro::waitFor(m.lock->change(pin("1111"), pin("222222"))).outcome,
                 Outcome::Accepted);
        // The accepted change also wiped out the failure that "9999" had added.
        QCOMPARE(m.lock->failures(), 0);
        QCOMPARE(verify(m, "1111").outcome, Outcome::Wrong);
        QCOMPARE(verify(m, "222222").outcome, Outcome::Accepted);
        QVERIFY(m.settings->appLockEnabled());
    }

    void removingNeedsTheCurrentPin()
    {
        Machine m;
        QCOMPARE(setPin(m, "1111"), Outcome::Accepted);
        QCOMPARE(QCoro::waitFor(m.lock->remove(pin("1112"))).outcome, Outcome::Wrong);
        QVERIFY(m.lock->hasPin());
        QVERIFY(m.settings->appLockEnabled());

        QCOMPARE(QCoro::waitFor(m.lock->remove(pin("1111"))).outcome, Outcome::Accepted);
        QVERIFY(!m.lock->hasPin());
        QVERIFY(!m.settings->appLockEnabled());
        // Without a PIN there is nothing to compare with, so the answer is NotAllowed, not Wrong,
        // and not Accepted either.
        QCOMPARE(verify(m, "1111").outcome, Outcome::NotAllowed);
        // After removal the lock is back where a first PIN may be set without giving a current
        // one.
        QCOMPARE(setPin(m, "3333"), Outcome::Accepted);
    }
};

QTEST_GUILESS_MAIN(TestPinLock)
#include "tst_pinlock.moc"
