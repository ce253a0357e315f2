#pragma once

#include "SettingsGateModel.h"
#include "desktop/AppLockAdapter.h"
#include "desktop/PinLock.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

// The lock gate: covers the window while the app lock holds, at start and whenever the window
// comes back from being hidden, and removes the cover when an unlock attempt succeeds or the
// lock is switched off. Until the settings have loaded it never locks at start, but it holds the
// screens asked for from outside (RouteRequests) until then, and for as long as it is locked, so
// they open only on an unlocked window.
class LockGateModel : public SettingsGateModel
{
    Q_OBJECT
    QML_ELEMENT
    // Unset, the gate asks the composition root's PIN check.
    Q_PROPERTY(AppLockAdapter *appLock READ appLock WRITE setAppLock NOTIFY appLockChanged)
    // Set while unlocking means entering a PIN on a pad: the lock that pad answers to.
    Q_PROPERTY(PinLock *pinLock READ pinLock NOTIFY pinLockChanged)
    // Fed by the view: false while the window is hidden or minimised.
    Q_PROPERTY(
        bool windowVisible READ windowVisible WRITE setWindowVisible NOTIFY windowVisibleChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(bool attemptRunning READ attemptRunning NOTIFY attemptRunningChanged)
    Q_PROPERTY(QString lockedTitle READ lockedTitle CONSTANT)
    Q_PROPERTY(QString lockedHint READ lockedHint CONSTANT)
    Q_PROPERTY(QString unlockLabel READ unlockLabel CONSTANT)

public:
    explicit LockGateModel(QObject *parent = nullptr);

    [[nodiscard]] static QString lockedTitle();
    [[nodiscard]] static QString lockedHint();
    [[nodiscard]] static QString unlockLabel();

    [[nodiscard]] AppLockAdapter *appLock();
    void setAppLock(AppLockAdapter *appLock);
    [[nodiscard]] PinLock *pinLock();
    [[nodiscard]] bool windowVisible() const { return m_windowVisible; }
    void setWindowVisible(bool visible);
    [[nodiscard]] bool locked() const { return m_locked; }
    [[nodiscard]] bool attemptRunning() const { return m_attemptRunning; }

    // Starts an unlock attempt unless one is already running.
    Q_INVOKABLE void unlock();

    // Holds the outside requests already, before the screens it wraps are made and bound to them.
    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void appLockChanged();
    void pinLockChanged();
    void windowVisibleChanged();
    void lockedChanged();
    void attemptRunningChanged();

protected:
    void settingsStoreChanged() override;
    void settingsHydrated() override;

private:
    void followAppLock();
    void lockAndAttempt();
    void setLocked(bool locked);
    void holdRouteRequests();
    QCoro::Task<> runAttempt();

    QPointer<AppLockAdapter> m_appLock; // null: the composition root's
    QMetaObject::Connection m_hasPinConnection;
    bool m_locked = false;
    bool m_attemptRunning = false;
    bool m_windowVisible = true;
};

// Lets QML name the adapter type in bindings; instances come from C++.
struct AppLockAdapterForeign
{
    Q_GADGET
    QML_FOREIGN(AppLockAdapter)
    QML_NAMED_ELEMENT(AppLockAdapter)
    QML_UNCREATABLE("an adapter is made by C++")
};
