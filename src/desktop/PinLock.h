#pragma once

#include "PinDigits.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstddef>

class Clock;
class SettingsStore;

// What a PIN operation came to.
struct PinAnswer
{
    enum class Outcome {
        Accepted,
        Wrong, // counted; `retryAt` is set when this try started a wait
        Delayed, // refused unchecked until `retryAt`
        Malformed, // not 4–6 digits
        Busy, // another check is still running
        NotAllowed, // no PIN to check, or setting one over a PIN that holds the lock
        Unusable, // the stored hash is not one this lock can check: nothing was tried or counted
    };
    Outcome outcome = Outcome::Malformed;
    QDateTime retryAt;
};

// The app lock's PIN. Only its Argon2id hash is kept, in the settings store, beside the count of
// wrong tries in a row and the time until which tries are refused, so a restart does not shorten
// a wait. Setting a PIN switches the lock on, removing it switches the lock off. Hashing and
// checking run each on a thread of their own that the program's exit does not wait for; every
// operation answers on the UI thread.
class PinLock : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasPin READ hasPin NOTIFY changed)
    // False when a PIN is stored in a form or at a cost this lock does not check.
    Q_PROPERTY(bool pinUsable READ pinUsable NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(int failures READ failures NOTIFY changed)
    Q_PROPERTY(QDateTime lockedUntil READ lockedUntil NOTIFY changed)

public:
    // Argon2id cost of a new hash. The default, 3 passes over 64 MiB, takes about 0.14 s to hash
    // or check on a current desktop: slow for guessing, unnoticed when typing.
    struct HashCost
    {
        unsigned long long passes;
        std::size_t memoryBytes;
    };
    static constexpr HashCost defaultCost{3, std::size_t(64) << 20};
    // The dearest stored hash that is still checked: a little above what this program writes.
    static constexpr HashCost highestStoredCost{4 * defaultCost.passes,
                                                4 * defaultCost.memoryBytes};

    // Wrong tries allowed in a row before a wait; the first wait, doubling with each further
    // wrong try, and the longest.
    static constexpr int freeTries = 5;
    static constexpr std::chrono::seconds firstDelay{30};
    static constexpr std::chrono::seconds longestDelay{3600};

    PinLock(SettingsStore &settings, const Clock &clock, HashCost cost = defaultCost,
            QObject *parent = nullptr);

    // Whether this machine can hash at all (libsodium started).
    [[nodiscard]] static bool available();

    [[nodiscard]] bool hasPin() const;
    [[nodiscard]] bool pinUsable() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] int failures() const;
    // Invalid while tries are taken. Never further off than the count of wrong tries allows from
    // now: a stored time beyond that, left by a clock that was ahead or set back, is brought
    // back to that bound and stored so, so no clock can shut the owner out for longer.
    [[nodiscard]] QDateTime lockedUntil();
    [[nodiscard]] std::chrono::milliseconds remainingDelay();
    // The wait after `failures` wrong tries in a row: none up to freeTries - 1.
    [[nodiscard]] static std::chrono::seconds delayAfter(int failures);

    // Sets a PIN where none holds the lock, and switches the lock on.
    QCoro::Task<PinAnswer> setPin(PinDigits pin);
    QCoro::Task<PinAnswer> verify(PinDigits pin);
    // Both need the current PIN, and count a wrong one like verify().
    QCoro::Task<PinAnswer> change(PinDigits current, PinDigits next);
    QCoro::Task<PinAnswer> remove(PinDigits current);

Q_SIGNALS:
    void changed();
    void busyChanged();
    // verify() accepted the PIN.
    void verified();

private:
    // Checks `pin` against the stored hash, counting the try.
    QCoro::Task<PinAnswer> check(PinDigits pin);
    // check() under the busy flag, which stays set only on Accepted, for the caller's next step.
    QCoro::Task<PinAnswer> checkCurrent(PinDigits pin);
    // Hashes `pin` into the settings and drops the busy flag; false when the hash failed.
    QCoro::Task<bool> storeHash(PinDigits pin);
    void setBusy(bool busy);
    // The stored retry time, brought within the bound of the count of wrong tries.
    QDateTime boundedRetryAt();

    SettingsStore &m_settings;
    const Clock &m_clock;
    HashCost m_cost;
    bool m_busy = false;
};
