/*
 * Exercises PinLock through setPin, verify, change and remove, on real settings over in-memory
 * storage and a clock that moves only when a test moves it. The lock answers with coroutine tasks,
 * which the helpers wait out. What must last, namely the hash, the count of wrong tries and the
 * retry time, lives in the settings, so a test can restart by rebuilding settings and lock over
 * the same storage, or edit the stored JSON in between. After such a restart the settings must
 * have hydrated before the lock is asked anything.
 */
#include "desktop/PinLock.h"
#include "storage/StorageKeys.h"
#include "desktop/SettingsStore.h"
#include "storage/JsonStore.h"
#include "support/MemoryStorage.h"
#include "support/TestSetup.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <array>
#include <climits>
#include <memory>
#include <sodium.h>

using namespace std::chrono_literals;
using Outcome = PinAnswer::Outcome;

// QTest::addColumn needs the type known to Qt's meta-type system before it can hold outcomes in a
// data table.
Q_DECLARE_METATYPE(PinAnswer::Outcome)

// The app lock's PIN on real settings in memory storage, with the clock fixed.
class TestPinLock : public QObject
{
    Q_OBJECT

    // The cheapest Argon2id there is, where the test is about counting rather than hashing.
    static constexpr PinLock::HashCost cheap{crypto_pwhash_OPSLIMIT_MIN,
                                             crypto_pwhash_MEMLIMIT_MIN};

    // Storage and clock are declared before the objects built on them, so they are constructed
    // first and destroyed last. The lock, declared after the settings it uses, is the first to go.
    struct Machine
    {
        explicit Machine(PinLock::HashCost cost = cheap) { start(cost); }
        // Loads the settings afresh from the same storage, as the next run would.
        void start(PinLock::HashCost cost = cheap)
        {
            // The lock refers to the settings object replaced next, so it has to go first.
            // Hydration is not awaited here, and a restart without an argument uses the cheap cost
            // whatever the machine began with.
            lock.reset();
            settings = std::make_unique<SettingsStore>(storage);
            lock = std::make_unique<PinLock>(*settings, clock, cost);
        }

        MemoryStorage storage;
        FixedClock clock = clockAt("2025-06-15T09:30:00");
        std::unique_ptr<SettingsStore> settings;
        std::unique_ptr<PinLock> lock;
    };

    // Malformed text may be passed as well: "22" is not reported here but comes back as Malformed
    // in the lock's answer.
    static PinDigits pin(const char *text)
    {
        return PinDigits::fromText(QString::fromLatin1(text));
    }

    // Writes `values` over the stored settings and loads them afresh, as a run after an edit of
    // the file would.
    static bool restartWith(Machine &m, const OrderedJson &values)
    {
        // Needs settings already in storage, as after a setPin. The values are merged into state
        // one by one, so fields not named, such as the hash, stay as they were.
        OrderedJson file = OrderedJson::parse(
            m.storage.values.value(StorageKeys::settings).toStdString());
        for (const auto &[key, value] : values.items())
            file["state"][key] = value;
        m.storage.values.insert(StorageKeys::settings, QByteArray::fromStdString(file.dump()));
        // The edited text has to be in place by now, because this builds the settings object that
        // loads it.
        m.start();
        return QTest::qWaitFor([&m] { return m.settings->hasHydrated(); });
    }
    // Keeps the milliseconds, so a retry time 20 s from the fixed clock comes back as exactly 20 s
    // and the waits can be compared for equality.
    static std::string stamp(const QDateTime &time)
    {
        return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
    }
    // What crypto_pwhash_str writes for `text` at the cheapest cost, in either Argon2 variant.
    static QByteArray cheapHash(const char *text, int algorithm = crypto_pwhash_ALG_ARGON2ID13)
    {
        std::array<char, crypto_pwhash_STRBYTES> out{};
        // Argon2i takes no fewer than three passes.
        const unsigned long long passes = algorithm == crypto_pwhash_ALG_ARGON2I13 ? 3 : 1;
        // On failure, for instance for want of memory, the result is empty, and the prefix check
        // on the lock's own hash then stops the test.
        if (crypto_pwhash_str_alg(out.data(), text, strlen(text), passes,
                                  crypto_pwhash_MEMLIMIT_MIN, algorithm)
            != 0)
            return {};
        // Reads up to the terminating zero, so the unused rest of the fixed-size buffer does not
        // end up in the hash.
        return QByteArray(out.data());
    }

    // Waiting runs an event loop until the coroutine is done, which lets the tests read as plain
    // sequential steps.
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
            // The wait started by the last try is left standing. Six tries on a fresh lock move
            // the clock by 30 s before the sixth, and that one's own wait of 60 s still lies ahead
            // on return.
            m.clock.advanceMSecs(m.lock->remainingDelay().count());
            // The PIN under test must not be 0000, or the try would be accepted and the helper
            // would return false.
            if (verify(m, "0000").outcome != Outcome::Wrong)
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void keepsOnlyAnArgon2idHash()
    {
        Machine m(PinLock::defaultCost);
        QCOMPARE(setPin(m, "482913"), Outcome::Accepted);
        const QString hash = m.settings->pinHash();
        // The prefix fixes variant, version and cost: 65536 KiB is 64 MiB of memory, with three
        // passes and one lane.
        QVERIFY2(hash.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=3,p=1$")),
                 qPrintable(hash));
        const QByteArray stored = m.storage.values.value(StorageKeys::settings);
        QVERIFY(stored.contains(hash.toLatin1()));
        QVERIFY(!stored.contains("482913"));
        QVERIFY(m.lock->hasPin());
        QVERIFY(m.settings->appLockEnabled());
    }

    void checksOffTheUiThread()
    {
        // The full cost makes the hash long enough to be caught in progress; a cheap one could be
        // over too soon.
        Machine m(PinLock::defaultCost);
        QCOMPARE(setPin(m, "4829"), Outcome::Accepted);
        auto task = m.lock->verify(pin("4829"));
        // Still hashing when the call has returned: the UI thread was not held.
        QVERIFY(!task.isReady());
        QVERIFY(m.lock->busy());
        // A second request during a check is refused rather than queued, even with the right PIN,
        // and the first one still runs to its own answer.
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
        QTest::newRow("a prefix") << QStringLiteral("2705") << Outcome::Wrong << 1;
        // Not a PIN at all: no try was made.
        QTest::newRow("letters") << QStringLiteral("2705a") << Outcome::Malformed << 0;
    }
    void verifiesTheRightPinOnly()
    {
        QFETCH(QString, tried);
        Machine m;
        QCOMPARE(setPin(m, "27051"), Outcome::Accepted);
        // QTEST compares with the column of that name in the current row, so just the input has to
        // be fetched.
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
        // The text is not trimmed. With the space it has five characters, a permitted length, so
        // it is the character that gets it refused.
        QTest::newRow("a space") << QStringLiteral(" 1234") << Outcome::Malformed;
        // Unicode classes these as digits too, so a test such as QChar::isDigit would let them
        // through; only 0 to 9 in ASCII count.
        QTest::newRow("full-width digits") << QStringLiteral("１２３４") << Outcome::Malformed;
        QTest::newRow("empty") << QString() << Outcome::Malformed;
    }
    void setsOnlyFourToSixDigits()
    {
        QFETCH(QString, text);
        QFETCH(Outcome, outcome);
        Machine m;
        QCOMPARE(QCoro::waitFor(m.lock->setPin(PinDigits::fromText(text))).outcome, outcome);
        // A refused PIN leaves nothing behind: no hash is stored and the lock is not switched on.
        QCOMPARE(m.lock->hasPin(), outcome == Outcome::Accepted);
        QCOMPARE(m.settings->appLockEnabled(), outcome == Outcome::Accepted);
    }

    // From the fifth failure the wait is 30 s, doubled with each further one: the eleventh gives
    // 30 * 64 = 1920 s. The twelfth would give 3840 s and is cut to the cap of 3600 s. At 40
    // failures plain doubling would no longer fit in 32 bits, so the cap has to hold there too.
    void delayTable_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("seconds");
        QTest::newRow("4") << 4 << 0;
        QTest::newRow("5") << 5 << 30;
        QTest::newRow("6") << 6 << 60;
        QTest::newRow("7") << 7 << 120;
        QTest::newRow("8") << 8 << 240;
        QTest::newRow("11") << 11 << 1920;
        QTest::newRow("12, capped") << 12 << 3600;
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
        // Four wrong tries are free; the fifth is the first to start a wait.
        QVERIFY(failTimes(m, 4));
        QCOMPARE(m.lock->remainingDelay(), 0ms);

        const PinAnswer fifth = verify(m, "0000");
        QCOMPARE(fifth.outcome, Outcome::Wrong);
        QCOMPARE(fifth.retryAt, m.clock.now().addSecs(30));
        QCOMPARE(m.lock->lockedUntil(), fifth.retryAt);

        // Refused unchecked during the wait, even the right PIN, and not counted.
        m.clock.advanceMSecs(29'000);
        const PinAnswer early = verify(m, "8642");
        QCOMPARE(early.outcome, Outcome::Delayed);
        QCOMPARE(early.retryAt, fifth.retryAt);
        QCOMPARE(m.lock->remainingDelay(), 1000ms);
        QCOMPARE(m.lock->failures(), 5);

        m.clock.advanceMSecs(1000);
        // A try exactly at the retry time is let through, so the wait excludes its own end. This
        // is the sixth failure, hence 60 s.
        QCOMPARE(verify(m, "0000").retryAt, m.clock.now().addSecs(60));

        m.clock.advanceMSecs(60'000);
        QCOMPARE(verify(m, "8642").outcome, Outcome::Accepted);
        QCOMPARE(m.lock->failures(), 0);
        QVERIFY(!m.lock->lockedUntil().isValid());
        // The right PIN reset the count, so this is a first failure again, with no wait and
        // therefore an invalid retry time.
        QCOMPARE(verify(m, "0000").retryAt, QDateTime());
    }

    void waitSurvivesARestart()
    {
        Machine m;
        QCOMPARE(setPin(m, "8642"), Outcome::Accepted);
        QVERIFY(failTimes(m, 6));
        m.clock.advanceMSecs(20'000);

        m.start();
        QTRY_VERIFY(m.settings->hasHydrated());
        QCOMPARE(m.lock->failures(), 6);
        // 20 s of the 60 s passed before the restart. The clock belongs to the machine and is not
        // reset by start, so 40 s remain.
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
        m.clock.advanceDays(-30);
        // The stored retry time now lies 30 days and 30 s ahead, but no more is honoured than the
        // 30 s that five failures call for.
        QCOMPARE(m.lock->remainingDelay(), 30s);
    }

    void clockAheadCannotShutTheOwnerOut()
    {
        Machine m;
        m.clock = clockAt("2030-01-01T08:00:00");
        QCOMPARE(setPin(m, "8642"), Outcome::Accepted);
        QVERIFY(failTimes(m, 5));
        // The clock put right: the retry time stored is years ahead of it now.
        m.clock = clockAt("2027-01-05T09:00:00");
        QCOMPARE(m.lock->remainingDelay(), 30s);
        QCOMPARE(verify(m, "8642").outcome, Outcome::Delayed);
        m.clock.advanceMSecs(10'000);
        // If the stored time were merely clipped at each look, the answer would stay at 30 s until
        // 2030. It counts down because the wait now runs to a fixed nearer moment.
        QCOMPARE(m.lock->remainingDelay(), 20s);

        // The bound is what is stored, so a restart neither stretches nor restarts it.
        m.start();
        QTRY_VERIFY(m.settings->hasHydrated());
        QCOMPARE(m.lock->remainingDelay(), 20s);
        m.clock.advanceMSecs(20'000);
        QCOMPARE(verify(m, "8642").outcome, Outcome::Accepted);
        QCOMPARE(m.lock->failures(), 0);
    }

    // The wait is the smaller of two spans: the time left until the stored retry time, and the
    // delay the stored count allows. Six failures allow 60 s, so 20 s stays 20 s, 61 s becomes 60
    // s, and a time already passed gives zero rather than a negative wait.
    void storedWaitsLastNoLongerThanTheCountAllows_data()
    {
        QTest::addColumn<QByteArray>("failures");
        // An absolute time, or empty for `retryInSeconds` from now.
        QTest::addColumn<QString>("retryAt");
        QTest::addColumn<int>("retryInSeconds");
        QTest::addColumn<int>("waitSeconds");
        const QString later = QStringLiteral("2030-03-01T00:00:00.000Z");
        QTest::newRow("five, years ahead") << QByteArray("5") << later << 0 << 30;
        QTest::newRow("twelve, at the end of time")
            << QByteArray("12") << QStringLiteral("9999-12-31T23:59:59.999Z") << 0 << 3600;
        // Three failures allow no wait at all, so the retry time is disregarded however far ahead
        // it lies.
        QTest::newRow("too few for a wait, years ahead") << QByteArray("3") << later << 0 << 0;
        // This is 2^32 + 5. Cut to 32 bits it would read as 5 and give 30 s, whereas a count held
        // at the largest int gives the cap.
        QTest::newRow("a count past 32 bits, years ahead")
            << QByteArray("4294967301") << later << 0 << 3600;
        QTest::newRow("the largest int, years ahead")
            << QByteArray("2147483647") << later << 0 << 3600;
        QTest::newRow("six, within the bound") << QByteArray("6") << QString() << 20 << 20;
        QTest::newRow("six, at the bound") << QByteArray("6") << QString() << 60 << 60;
        QTest::newRow("six, a second past the bound") << QByteArray("6") << QString() << 61 << 60;
        QTest::newRow("six, passed") << QByteArray("6") << QString() << -20 << 0;
    }
    void storedWaitsLastNoLongerThanTheCountAllows()
    {
        QFETCH(QByteArray, failures);
        QFETCH(QString, retryAt);
        QFETCH(int, retryInSeconds);
        QFETCH(int, waitSeconds);
        Machine m;
        QCOMPARE(setPin(m, "8642"), Outcome::Accepted);
        const std::string retry = retryAt.isEmpty()
            ? stamp(m.clock.now().addSecs(retryInSeconds))
            : retryAt.toStdString();
        QVERIFY(restartWith(m, {{"pinFailures", OrderedJson::parse(failures.toStdString())},
                                {"pinRetryAt", retry}}));

        QCOMPARE(m.lock->remainingDelay(), std::chrono::seconds(waitSeconds));
        if (waitSeconds > 0) {
            // Checks both sides of the end: one millisecond before it the right PIN is still
            // delayed, and at the end itself it is accepted.
            m.clock.advanceMSecs(waitSeconds * 1000 - 1);
            QCOMPARE(verify(m, "8642").outcome, Outcome::Delayed);
            m.clock.advanceMSecs(1);
        }
        QCOMPARE(verify(m, "8642").outcome, Outcome::Accepted);
    }

    // The stored count is brought into the range from 0 to INT_MAX on reading, and a wrong try
    // adds one without going past the top. So 9 becomes 10, -7 reads as 0 and becomes 1, and
    // INT_MAX stays as it is, where adding one would be signed overflow.
    void theCountOfWrongTriesSaturates_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("afterAWrongTry");
        QTest::newRow("the largest int") << QByteArray("2147483647") << INT_MAX << INT_MAX;
        QTest::newRow("past 32 bits") << QByteArray("4294967301") << INT_MAX << INT_MAX;
        // This is 2^64 + 5, more than any 64-bit integer holds; keeping just the low bits would
        // turn it into 5.
        QTest::newRow("past 64 bits") << QByteArray("18446744073709551621") << INT_MAX << INT_MAX;
        // Converting a floating-point value this large to int is undefined in C++, so the range
        // has to be checked before the conversion.
        QTest::newRow("huge, as a fraction") << QByteArray("1e300") << INT_MAX << INT_MAX;
        QTest::newRow("below none") << QByteArray("-7") << 0 << 1;
        QTest::newRow("far below none") << QByteArray("-9223372036854775808") << 0 << 1;
        QTest::newRow("nine") << QByteArray("9") << 9 << 10;
    }
    void theCountOfWrongTriesSaturates()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, afterAWrongTry);
        Machine m;
        QCOMPARE(setPin(m, "8642"), Outcome::Accepted);
        // The count alone is edited. With no retry time stored no wait is standing, so the next
        // try is checked at once even at INT_MAX.
        QVERIFY(restartWith(m, {{"pinFailures", OrderedJson::parse(stored.toStdString())}}));
        QTEST(m.lock->failures(), "read");

        const PinAnswer wrong = verify(m, "0000");
        QCOMPARE(wrong.outcome, Outcome::Wrong);
        QCOMPARE(m.lock->failures(), afterAWrongTry);
        const std::chrono::seconds wait = PinLock::delayAfter(afterAWrongTry);
        QCOMPARE(m.lock->remainingDelay(), wait);
        m.clock.advanceMSecs(std::chrono::milliseconds(wait).count());
        QCOMPARE(verify(m, "8642").outcome, Outcome::Accepted);
    }

    // Usable means one exact form: Argon2id at version 19, one lane, memory from 8 to 262144 KiB,
    // one to twelve passes, numbers in plain decimal, and salt and hash in full. The form is
    // judged from the text alone, before any hashing, so a stored cost cannot make the program
    // spend more than its bounds.
    void storedHashesOnlyOfTheFormThisLockWrites_data()
    {
        QTest::addColumn<QByteArray>("hash");
        QTest::addColumn<bool>("usable");
        const QByteArray own = cheapHash("8642"); // "$argon2id$v=19$m=8,t=1,p=1$…"
        QVERIFY(own.startsWith("$argon2id$v=19$m=8,t=1,p=1$"));
        // Changes the cost text and nothing else. The result no longer matches the PIN, which does
        // no harm here because usable rows are not verified.
        const auto costed = [&own](const char *cost) {
            return QByteArray(own).replace("m=8,t=1,p=1", cost);
        };
        std::array<char, crypto_pwhash_scryptsalsa208sha256_STRBYTES> scrypt{};
        QCOMPARE(crypto_pwhash_scryptsalsa208sha256_str(
                     scrypt.data(), "8642", 4, crypto_pwhash_scryptsalsa208sha256_OPSLIMIT_MIN,
                     crypto_pwhash_scryptsalsa208sha256_MEMLIMIT_MIN),
                 0);

        QTest::newRow("its own") << own << true;
        QTest::newRow("the program's cost") << costed("m=65536,t=3,p=1") << true;
        // The upper bounds themselves are allowed: 262144 KiB is 256 MiB, with twelve passes. The
        // rows below go one past each.
        QTest::newRow("the dearest it checks") << costed("m=262144,t=12,p=1") << true;

        QTest::newRow("passes past the bound") << costed("m=8,t=13,p=1") << false;
        QTest::newRow("passes of 32 bits") << costed("m=8,t=4294967295,p=1") << false;
        // This is 2^64, which would wrap round to 0 in 64-bit arithmetic, so overflow has to be
        // noticed while the digits are read.
        QTest::newRow("passes past 64 bits") << costed("m=8,t=18446744073709551616,p=1") << false;
        QTest::newRow("memory past the bound") << costed("m=262145,t=1,p=1") << false;
        QTest::newRow("4 GiB of memory") << costed("m=4194304,t=1,p=1") << false;
        QTest::newRow("both absurd") << costed("m=4194304,t=4294967295,p=1") << false;
        // Argon2 needs at least 8 KiB for each lane.
        QTest::newRow("under the least memory") << costed("m=7,t=1,p=1") << false;
        QTest::newRow("no passes") << costed("m=8,t=0,p=1") << false;
        QTest::newRow("two lanes") << costed("m=8,t=1,p=2") << false;
        // Same number, other spelling: a value must be written just as the lock would write it,
        // without leading zero or sign.
        QTest::newRow("a leading zero") << costed("m=08,t=1,p=1") << false;
        QTest::newRow("a sign") << costed("m=+8,t=1,p=1") << false;
        QTest::newRow("cost in another order") << costed("t=1,m=8,p=1") << false;
        QTest::newRow("an older version") << QByteArray(own).replace("v=19", "v=16") << false;
        QTest::newRow("argon2i") << cheapHash("8642", crypto_pwhash_ALG_ARGON2I13) << false;
        QTest::newRow("scrypt") << QByteArray(scrypt.data()) << false;
        QTest::newRow("bcrypt")
            << QByteArray("$2b$10$N9qo8uLOickgx2ZMRZoMyeIjZAgcfl7p92ldGxad68LJZdL17lhWy")
            << false;
        // Four base64 characters stand for three bytes, so what is left is still well-formed
        // base64 and the length alone gives it away. The same goes for the longer hash below.
        QTest::newRow("truncated") << own.chopped(4) << false;
        // Keeps the last dollar sign, leaving an empty hash part after an intact salt.
        QTest::newRow("cut after the salt") << own.left(own.lastIndexOf('$') + 1) << false;
        QTest::newRow("a longer hash") << own + "AAAA" << false;
        QTest::newRow("padded") << own + "=" << false;
        QTest::newRow("a character off the alphabet") << QByteArray(own).replace(own.size() - 5, 1, "*")
                                                      << false;
        QTest::newRow("a space after") << own + " " << false;
        QTest::newRow("capitals") << QByteArray(own).replace("argon2id", "ARGON2ID") << false;
        QTest::newRow("not a hash at all") << QByteArray("8642") << false;
    }
    void storedHashesOnlyOfTheFormThisLockWrites()
    {
        QFETCH(QByteArray, hash);
        QFETCH(bool, usable);
        Machine m;
        // Puts settings in storage for restartWith to edit, with the app lock already on.
        QCOMPARE(setPin(m, "1111"), Outcome::Accepted);
        QVERIFY(restartWith(m, {{"pinHash", hash.toStdString()}}));
        // hasPin asks whether a hash is stored, not whether it can be checked. An unusable one
        // still counts as a PIN, so the lock does not pass for one that was never set.
        QVERIFY(m.lock->hasPin());
        QCOMPARE(m.lock->pinUsable(), usable);
        if (usable)
            return;

        // Said at once, with no hash computed and no try counted, whatever is asked.
        auto task = m.lock->verify(pin("8642"));
        // Ready on return, unlike a real check, whose task is still pending at this point.
        QVERIFY(task.isReady());
        QCOMPARE(QCoro::waitFor(task).outcome, Outcome::Unusable);
        QCOMPARE(QCoro::waitFor(m.lock->remove(pin("8642"))).outcome, Outcome::Unusable);
        QCOMPARE(QCoro::waitFor(m.lock->change(pin("8642"), pin("1234"))).outcome,
                 Outcome::Unusable);
        QCOMPARE(m.lock->failures(), 0);
        QVERIFY(!m.settings->pinRetryAt().isValid());
        QVERIFY(!m.lock->busy());
        // The refusals change nothing in the settings: the unusable hash stays as it was and the
        // lock stays on.
        QCOMPARE(m.settings->pinHash().toLatin1(), hash);
        QVERIFY(m.settings->appLockEnabled());
    }

    void settingsWrittenBeforeStillLoad()
    {
        Machine m;
        // Goes into storage behind the back of the settings already built, so it takes the
        // following start to load it. It names no hash, count or retry time, and each of these
        // falls back to its default.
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
        // setPin serves for a first PIN only; once one is set it answers NotAllowed and the way
        // leads through change.
        QCOMPARE(setPin(m, "2222"), Outcome::NotAllowed);

        QCOMPARE(QCoro::waitFor(m.lock->change(pin("9999"), pin("2222"))).outcome, Outcome::Wrong);
        // A wrong current PIN given to change counts like a failed verify, so it moves towards the
        // same waits.
        QCOMPARE(m.lock->failures(), 1);
        QCOMPARE(QCoro::waitFor(m.lock->change(pin("1111"), pin("22"))).outcome,
                 Outcome::Malformed);
        QCOMPARE(QCoro::waitFor(m.lock->change(pin("1111"), pin("222222"))).outcome,
                 Outcome::Accepted);
        // The change that went through also cleared the failure counted above.
        QCOMPARE(m.lock->failures(), 0);
        QCOMPARE(verify(m, "1111").outcome, Outcome::Wrong);
        QCOMPARE(verify(m, "222222").outcome, Outcome::Accepted);
        QVERIFY(m.settings->appLockEnabled());
    }

    void removingNeedsTheCurrentPin()
    {
        Machine m;
        QCOMPARE(setPin(m, "1111"), Outcome::Accepted);
        // One digit off is refused, and both the hash and the switch for the lock stay in place.
        QCOMPARE(QCoro::waitFor(m.lock->remove(pin("1112"))).outcome, Outcome::Wrong);
        QVERIFY(m.lock->hasPin());
        QVERIFY(m.settings->appLockEnabled());

        QCOMPARE(QCoro::waitFor(m.lock->remove(pin("1111"))).outcome, Outcome::Accepted);
        QVERIFY(!m.lock->hasPin());
        QVERIFY(!m.settings->appLockEnabled());
        // With no PIN there is nothing to compare with, so the answer is NotAllowed rather than
        // Wrong, and setPin is open again.
        QCOMPARE(verify(m, "1111").outcome, Outcome::NotAllowed);
        QCOMPARE(setPin(m, "3333"), Outcome::Accepted);
    }
};

QTEST_GUILESS_MAIN(TestPinLock)
#include "tst_pinlock.moc"
