#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// Where the program meets the system's identity check. A QObject, so QML can hand one to the
// lock gate and a test can put in its own.
class AppLockAdapter : public QObject
{
    Q_OBJECT
    // Whether unlocking asks for a PIN, which the lock screen then shows a pad for.
    Q_PROPERTY(bool hasPin READ hasPin NOTIFY hasPinChanged)

public:
    using QObject::QObject;

    [[nodiscard]] virtual bool hasPin() const { return false; }

    // Whether the user proved who they are; a check that fails answers false.
    virtual QCoro::Task<bool> authenticate(QString prompt = defaultPrompt()) = 0;
    // Whether the lock can be switched on here at all.
    virtual QCoro::Task<bool> canUseAppLock() = 0;

    static QString defaultPrompt() { return QStringLiteral("验证身份以解锁Aurelo"); }

Q_SIGNALS:
    void hasPinChanged();
};

// The desktop variant has no identity check: the lock cannot be switched on, and a lock left on
// by an earlier stored value opens as soon as it is asked to.
class DesktopAppLockAdapter final : public AppLockAdapter
{
    Q_OBJECT

public:
    using AppLockAdapter::AppLockAdapter;

    // Answers in a later event-loop step, as a real check would, never inside the caller's step.
    QCoro::Task<bool> authenticate(QString prompt = defaultPrompt()) override;
    QCoro::Task<bool> canUseAppLock() override;
};
