/*
 * Grants each unlock request after a zero-length timer wait, and reports that the lock cannot be
 * switched on.
 */
#include "AppLockAdapter.h"

#include <QCoro/QCoroTimer>

#include <chrono>

QCoro::Task<bool> DesktopAppLockAdapter::authenticate(QString prompt)
{
    Q_UNUSED(prompt)
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return true;
}

QCoro::Task<bool> DesktopAppLockAdapter::canUseAppLock()
{
    co_return false;
}
