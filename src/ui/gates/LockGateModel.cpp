/*
 * Locks the window, runs one unlock attempt at a time, and holds outside route requests while the
 * window is locked or the settings have not loaded. With the app lock on, loaded settings or a
 * window back from hidden lead to lockAndAttempt(). Each change of the lock goes through
 * setLocked(), which then updates the hold.
 */
#include "LockGateModel.h"

#include "base/AssignIfChanged.h"
#include "desktop/PinAppLockAdapter.h"
#include "ui/app/RouteRequests.h"
#include "ui/app/StoreAccess.h"

LockGateModel::LockGateModel(QObject *parent)
    : SettingsGateModel(parent)
{ }

void LockGateModel::settingsStoreChanged()
{
    // Switching the lock on does not cover the window at once; only switching it off acts here.
    if (!settings()->appLockEnabled())
        setLocked(false);
}

AppLockAdapter *LockGateModel::appLock()
{
    // An adapter destroyed meanwhile reads as null here, so the gate falls back to the store's.
    return m_appLock ? m_appLock.data() : &StoreAccess::of(this).appLock();
}

void LockGateModel::setAppLock(AppLockAdapter *appLock)
{
    // Before completion the adapter is only stored; componentComplete() connects to it.
    if (assignIfChanged(this, m_appLock, appLock, &LockGateModel::appLockChanged) && completed())
        followAppLock();
}

PinLock *LockGateModel::pinLock()
{
    AppLockAdapter *adapter = appLock();
    const auto *pinAdapter = qobject_cast<const PinAppLockAdapter *>(adapter);
    return pinAdapter && adapter->hasPin() ? pinAdapter->pinLock() : nullptr;
}

void LockGateModel::followAppLock()
{
    // Without this, a replaced adapter would go on triggering pinLockChanged().
    disconnect(m_hasPinConnection);
    m_hasPinConnection =
        connect(appLock(), &AppLockAdapter::hasPinChanged, this, &LockGateModel::pinLockChanged);
    Q_EMIT pinLockChanged();
}

void LockGateModel::setWindowVisible(bool visible)
{
    if (!assignIfChanged(this, m_windowVisible, visible, &LockGateModel::windowVisibleChanged))
        return;
    // Back from hidden: the lock holds again.
    if (visible && settings() && settings()->appLockEnabled())
        lockAndAttempt();
}

void LockGateModel::classBegin()
{
    SettingsGateModel::classBegin();
    holdRouteRequests();
}

void LockGateModel::componentComplete()
{
    followAppLock();
    SettingsGateModel::componentComplete();
}

void LockGateModel::settingsHydrated()
{
    if (settings()->appLockEnabled())
        lockAndAttempt();
    // Needed when the lock is off: m_locked then stays false, so setLocked() never runs to lift
    // the hold set in classBegin().
    holdRouteRequests();
}

void LockGateModel::holdRouteRequests()
{
    QQmlEngine *engine = qmlEngine(this);
    if (RouteRequests *requests = engine ? RouteRequests::of(*engine) : nullptr)
        requests->setHeld(m_locked || !hydrated());
}

void LockGateModel::lockAndAttempt()
{
    setLocked(true);
    unlock();
}

void LockGateModel::unlock()
{
    if (m_attemptRunning)
        return;
    runAttempt();
}

QCoro::Task<> LockGateModel::runAttempt()
{
    QPointer<LockGateModel> self(this);
    m_attemptRunning = true;
    Q_EMIT attemptRunningChanged();
    bool unlocked = false;
    try {
        unlocked = co_await appLock()->authenticate();
    } catch (...) {
        // A check that broke down is a check that did not pass.
    }
    // The gate may be destroyed during the await, so no member is touched before this check.
    if (!self)
        co_return;
    if (unlocked)
        setLocked(false);
    m_attemptRunning = false;
    Q_EMIT attemptRunningChanged();
}

void LockGateModel::setLocked(bool locked)
{
    if (!assignIfChanged(this, m_locked, locked, &LockGateModel::lockedChanged))
        return;
    if (hydrated())
        holdRouteRequests();
}

QString LockGateModel::lockedTitle()
{
    return QStringLiteral("Aurelo已锁定");
}

QString LockGateModel::lockedHint()
{
    return QStringLiteral("验证身份后继续");
}

QString LockGateModel::unlockLabel()
{
    return QStringLiteral("解锁");
}
