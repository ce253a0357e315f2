/*
 * Turns PIN entry into the app lock's yes-or-no answer. With a PIN set, authenticate() suspends
 * until pinRequestEnded arrives, either because the shared PinLock verified a PIN, wherever it was
 * entered, or because the request was cancelled. A wrong PIN ends nothing, so the user can try
 * again.
 */
#include "PinAppLockAdapter.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

PinAppLockAdapter::PinAppLockAdapter(PinLock &lock, QObject *parent)
    : AppLockAdapter(parent)
    , m_lock(lock)
{
    connect(&m_lock, &PinLock::verified, this, [this] {
        if (m_waiting > 0)
            Q_EMIT pinRequestEnded(true);
    });
    // PinLock forwards every change of the settings store, so the last state is kept in the lambda
    // and only a real flip is announced.
    connect(&m_lock, &PinLock::changed, this, [this, hadPin = m_lock.hasPin()]() mutable {
        const bool pinNow = m_lock.hasPin();
        if (pinNow == hadPin)
            return;
        hadPin = pinNow;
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
    ++m_waiting;
    m_prompt = prompt;
    Q_EMIT pinRequestChanged();
    // Gone with the adapter, this wait never answers; the adapter lives as long as the window.
    const bool accepted = co_await qCoro(this, &PinAppLockAdapter::pinRequestEnded);
    // One signal answers all waiters, so only the last to resume clears the prompt.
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
    PinDigits digits = PinDigits::fromText(pin);
    co_return co_await m_lock.verify(std::move(digits));
}

void PinAppLockAdapter::cancelPinRequest()
{
    if (m_waiting > 0)
        Q_EMIT pinRequestEnded(false);
}
