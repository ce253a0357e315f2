#pragma once

#include "PinLock.h"
#include "AppLockAdapter.h"

// The desktop's identity check: the app lock's PIN. Without a PIN it opens as soon as asked, as
// the plain desktop adapter does. With one, authenticate() waits until the PIN is entered on a
// pad (a PinPadModel on the same PinLock, or verifyPin() here) or the request is cancelled.
class PinAppLockAdapter final : public AppLockAdapter
{
    Q_OBJECT
    Q_PROPERTY(PinLock *pinLock READ pinLock CONSTANT)
    // Whether someone waits in authenticate() for the PIN, and what they asked with.
    Q_PROPERTY(bool pinRequested READ pinRequested NOTIFY pinRequestChanged)
    Q_PROPERTY(QString pinPrompt READ pinPrompt NOTIFY pinRequestChanged)

public:
    explicit PinAppLockAdapter(PinLock &lock, QObject *parent = nullptr);

    [[nodiscard]] PinLock *pinLock() const { return &m_lock; }
    [[nodiscard]] bool hasPin() const override { return m_lock.hasPin(); }
    [[nodiscard]] bool pinRequested() const { return m_waiting > 0; }
    [[nodiscard]] QString pinPrompt() const { return m_prompt; }

    QCoro::Task<bool> authenticate(QString prompt = defaultPrompt()) override;
    // A PIN can always be set here.
    QCoro::Task<bool> canUseAppLock() override;

    // For callers that hold the PIN as text; a pad keeps its digits in a PinDigits instead.
    QCoro::Task<PinAnswer> verifyPin(QString pin);
    // Every authenticate() still waiting answers false.
    Q_INVOKABLE void cancelPinRequest();

Q_SIGNALS:
    void pinRequestChanged();
    void pinRequestEnded(bool accepted);

private:
    PinLock &m_lock;
    int m_waiting = 0;
    QString m_prompt;
};
