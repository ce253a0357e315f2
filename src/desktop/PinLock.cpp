#include "PinLock.h"

#include "base/AssignIfChanged.h"
#include "base/Clock.h"
#include "PinHashForm.h"
#include "SettingsStore.h"

#include <QCoro/QCoroFuture>
#include <QPromise>

#include <algorithm>
#include <array>
#include <climits>
#include <sodium.h>
#include <thread>

using namespace std::chrono_literals;
using Outcome = PinAnswer::Outcome;

namespace {

bool sodiumReady()
{
    // sodium_init() returns 1 when the library was already started, so only a negative result is a
    // failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// On a thread of its own. Empty when the memory for the hash could not be had.
QByteArray hashPin(const PinDigits &pin, PinLock::HashCost cost)
{
    std::array<char, crypto_pwhash_STRBYTES> out{};
    const std::string_view digits = pin.view();
    if (crypto_pwhash_str_alg(out.data(), digits.data(), digits.size(), cost.passes,
                              cost.memoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return QByteArray(out.data());
}

bool pinMatches(const QByteArray &hash, const PinDigits &pin)
{
    const std::string_view digits = pin.view();
    // The stored string carries its own salt and cost, so hashes made with another HashCost still
    // verify.
    return crypto_pwhash_str_verify(hash.constData(), digits.data(), digits.size()) == 0;
}

// A detached thread rather than the pool: the application's end waits for the pool, and a dear
// hash still running would keep a windowless process, and its data folder, for seconds. The
// thread holds only its own copies, so it may outlive everything else.
template <typename Work>
auto runDetached(Work work) -> QFuture<decltype(work())>
{
    QPromise<decltype(work())> promise;
    QFuture<decltype(work())> future = promise.future();
    std::thread([promise = std::move(promise), work = std::move(work)]() mutable {
        promise.start();
        promise.addResult(work());
        promise.finish();
    }).detach();
    return future;
}

// Plain functions, not lambdas in the coroutines: g++ 12 frees a coroutine lambda's copied
// captures with the coroutine's own locals.
QFuture<QByteArray> startHashing(PinDigits pin, PinLock::HashCost cost)
{
    return runDetached([pin = std::move(pin), cost] { return hashPin(pin, cost); });
}

QFuture<bool> startMatching(QByteArray hash, PinDigits pin)
{
    return runDetached(
        [hash = std::move(hash), pin = std::move(pin)] { return pinMatches(hash, pin); });
}

} // namespace

PinLock::PinLock(SettingsStore &settings, const Clock &clock, HashCost cost, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock(clock)
    , m_cost(cost)
{
    sodiumReady();
    connect(&m_settings, &SettingsStore::changed, this, &PinLock::changed);
}

bool PinLock::available()
{
    return sodiumReady();
}

bool PinLock::hasPin() const
{
    return !m_settings.pinHash().isEmpty();
}

bool PinLock::pinUsable() const
{
    const QString hash = m_settings.pinHash();
    return !hash.isEmpty()
        && PinHashForm::read(hash.toLatin1(), highestStoredCost.passes,
                             highestStoredCost.memoryBytes)
               .has_value();
}

int PinLock::failures() const
{
    return m_settings.pinFailures();
}

std::chrono::seconds PinLock::delayAfter(int failures)
{
    if (failures < freeTries)
        return 0s;
    const int doublings = failures - freeTries;
    // 30 s doubled seven times is past the hour already.
    if (doublings >= 7)
        return longestDelay;
    // Five failures give 30 s, six give 60 s and eleven give 30 s × 64 = 1920 s; from twelve on
    // the wait is an hour.
    return std::min(firstDelay * (1 << doublings), longestDelay);
}

QDateTime PinLock::boundedRetryAt()
{
    const QDateTime until = m_settings.pinRetryAt();
    if (!until.isValid())
        return until;
    const QDateTime bound = m_clock.now().addSecs(delayAfter(failures()).count());
    if (until <= bound)
        return until;
    m_settings.setPinFailures(failures(), bound);
    return bound;
}

std::chrono::milliseconds PinLock::remainingDelay()
{
    const QDateTime until = boundedRetryAt();
    if (!until.isValid())
        return 0ms;
    return std::max(std::chrono::milliseconds(m_clock.now().msecsTo(until)), 0ms);
}

QDateTime PinLock::lockedUntil()
{
    const std::chrono::milliseconds left = remainingDelay();
    return left > 0ms ? m_clock.now().addMSecs(left.count()) : QDateTime();
}

QCoro::Task<PinAnswer> PinLock::setPin(PinDigits pin)
{
    if (!pin.isComplete())
        co_return {Outcome::Malformed, {}};
    // Over a PIN that holds the lock only change() may go; with the lock off nothing is guarded.
    if (hasPin() && m_settings.appLockEnabled())
        co_return {Outcome::NotAllowed, {}};
    if (m_busy)
        co_return {Outcome::Busy, {}};
    setBusy(true);
    // Awaited into a local: g++ 12 breaks a co_await written inside a condition.
    const bool stored = co_await storeHash(std::move(pin));
    if (!stored)
        co_return {Outcome::Busy, {}};
    // The lock goes on only once a hash is stored, so a failed hash cannot leave it on without a
    // PIN.
    m_settings.setAppLockEnabled(true);
    co_return {Outcome::Accepted, {}};
}

QCoro::Task<PinAnswer> PinLock::verify(PinDigits pin)
{
    QPointer<PinLock> self(this);
    const PinAnswer answer = co_await checkCurrent(std::move(pin));
    if (self && answer.outcome == Outcome::Accepted) {
        // The flag drops before the signal, so a slot connected to verified() can start another
        // operation at once.
        setBusy(false);
        Q_EMIT verified();
    }
    co_return answer;
}

QCoro::Task<PinAnswer> PinLock::change(PinDigits current, PinDigits next)
{
    if (!next.isComplete())
        co_return {Outcome::Malformed, {}};
    QPointer<PinLock> self(this);
    const PinAnswer answer = co_await checkCurrent(std::move(current));
    if (!self || answer.outcome != Outcome::Accepted)
        co_return answer;
    // The busy flag is still up from checkCurrent(), so no other operation can slip in between the
    // check and the new hash.
    const bool stored = co_await storeHash(std::move(next));
    if (!stored)
        co_return {Outcome::Busy, {}};
    co_return answer;
}

QCoro::Task<PinAnswer> PinLock::remove(PinDigits current)
{
    QPointer<PinLock> self(this);
    const PinAnswer answer = co_await checkCurrent(std::move(current));
    if (self && answer.outcome == Outcome::Accepted) {
        setBusy(false);
        m_settings.setPinHash({});
        m_settings.setAppLockEnabled(false);
    }
    co_return answer;
}

QCoro::Task<PinAnswer> PinLock::checkCurrent(PinDigits pin)
{
    // This returns without touching the flag, which belongs to the operation already running.
    if (m_busy)
        co_return {Outcome::Busy, {}};
    QPointer<PinLock> self(this);
    setBusy(true);
    const PinAnswer answer = co_await check(std::move(pin));
    if (self && answer.outcome != Outcome::Accepted)
        setBusy(false);
    co_return answer;
}

QCoro::Task<bool> PinLock::storeHash(PinDigits pin)
{
    QPointer<PinLock> self(this);
    QFuture<QByteArray> hashing = startHashing(std::move(pin), m_cost);
    const QByteArray hash = co_await hashing;
    if (!self)
        co_return false;
    // Lowered before the hash is looked at, so a failed hash also frees the lock for the next
    // operation.
    setBusy(false);
    if (hash.isEmpty())
        co_return false;
    m_settings.setPinHash(QString::fromLatin1(hash));
    co_return true;
}

QCoro::Task<PinAnswer> PinLock::check(PinDigits pin)
{
    if (!pin.isComplete())
        co_return {Outcome::Malformed, {}};
    if (!hasPin())
        co_return {Outcome::NotAllowed, {}};
    if (!pinUsable())
        co_return {Outcome::Unusable, {}};
    if (remainingDelay() > 0ms)
        co_return {Outcome::Delayed, lockedUntil()};
    QPointer<PinLock> self(this);
    QFuture<bool> matching = startMatching(m_settings.pinHash().toLatin1(), std::move(pin));
    const bool matches = co_await matching;
    if (!self)
        co_return {Outcome::Busy, {}};
    if (matches) {
        if (failures() != 0 || m_settings.pinRetryAt().isValid())
            m_settings.setPinFailures(0, {});
        co_return {Outcome::Accepted, {}};
    }
    const int count = failures() == INT_MAX ? INT_MAX : failures() + 1;
    const std::chrono::seconds delay = delayAfter(count);
    const QDateTime retryAt = delay > 0s ? m_clock.now().addSecs(delay.count()) : QDateTime();
    m_settings.setPinFailures(count, retryAt);
    co_return {Outcome::Wrong, retryAt};
}

void PinLock::setBusy(bool busy)
{
    assignIfChanged(this, m_busy, busy, &PinLock::busyChanged);
}
