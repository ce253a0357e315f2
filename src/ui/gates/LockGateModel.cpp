#include "LockGateModel.h"

#include "desktop/PinAppLockAdapter.h"
#include "ui/app/StoreAccess.h"

LockGateModel::LockGateModel(QObject *parent)
    : QObject(parent)
{ }

void LockGateModel::setSettings(SettingsStore *settings)
{
    if (m_settings == settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings) {
        connect(m_settings, &SettingsStore::changed, this, [this] {
            if (!m_settings->appLockEnabled())
                setLocked(false);
        });
    }
    Q_EMIT settingsChanged();
    if (m_completed)
        waitForSettings();
}

AppLockAdapter *LockGateModel::appLock()
{
    return m_appLock ? m_appLock.data() : &StoreAccess::of(this).appLock();
}

void LockGateModel::setAppLock(AppLockAdapter *appLock)
{
    if (m_appLock == appLock)
        return;
    m_appLock = appLock;
    Q_EMIT appLockChanged();
    if (m_completed)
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
    disconnect(m_hasPinConnection);
    m_hasPinConnection =
        connect(appLock(), &AppLockAdapter::hasPinChanged, this, &LockGateModel::pinLockChanged);
    Q_EMIT pinLockChanged();
}

void LockGateModel::setWindowVisible(bool visible)
{
    if (m_windowVisible == visible)
        return;
    const bool cameBack = !m_windowVisible && visible;
    m_windowVisible = visible;
    Q_EMIT windowVisibleChanged();
    if (cameBack && m_settings && m_settings->appLockEnabled())
        lockAndAttempt();
}

void LockGateModel::componentComplete()
{
    m_completed = true;
    followAppLock();
    waitForSettings();
}

void LockGateModel::waitForSettings()
{
    if (!m_settings || m_hydrated || m_settingsWait.waiting())
        return;
    m_settingsWait.start(*m_settings, [this] { markHydrated(); });
}

void LockGateModel::markHydrated()
{
    if (m_hydrated)
        return;
    m_hydrated = true;
    Q_EMIT hydratedChanged();
    if (!std::exchange(m_startupChecked, true) && m_settings->appLockEnabled())
        lockAndAttempt();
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
    if (!self)
        co_return;
    if (unlocked)
        setLocked(false);
    m_attemptRunning = false;
    Q_EMIT attemptRunningChanged();
}

void LockGateModel::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    Q_EMIT lockedChanged();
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
