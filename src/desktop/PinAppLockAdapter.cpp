#include "PinAppLockAdapter.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <utility>

PinAppLockAdapter::PinAppLockAdapter(PinLock &lock, QObject *parent)
    : AppLockAdapter(parent)
    , m_lock(lock)
{
    connect(&m_lock, &PinLock::verified, this, [this] {
        if (m_waiting > 0)
            Q_EMIT pinRequestEnded(true);
    });
    bool hadPin = m_lock.hasPin();
    connect(&m_lock, &PinLock::changed, this, [this, hadPin]() mutable {
        if (std::exchange(hadPin, m_lock.hasPin()) != hadPin)
            Q_EMIT hasPinChanged();
    });
}

QCoro::Task<bool> PinAppLockAdapter::authenticate(QString prompt)
{
    if (!m_lock.hasPin()) {
        // A later event-loop step, as a real check would answer.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        co_return true;
    }
    QPointer<PinAppLockAdapter> self(this);
    ++m_waiting;
    m_prompt = prompt;
    Q_EMIT pinRequestChanged();
    const bool accepted = co_await qCoro(this, &PinAppLockAdapter::pinRequestEnded);
    if (!self)
        co_return false;
    if (--m_waiting == 0) {
        m_prompt.clear();
        Q_EMIT pinRequestChanged();
    }
    co_return accepted;
}

QCoro::Task<bool> PinAppLockAdapter::canUseAppLock()
{
    co_return PinLock::available();
}

QCoro::Task<PinAnswer> PinAppLockAdapter::verifyPin(QString pin)
{
    co_return co_await m_lock.verify(PinDigits::fromText(pin));
}

void PinAppLockAdapter::cancelPinRequest()
{
    if (m_waiting > 0)
        Q_EMIT pinRequestEnded(false);
}
