/*
 * Stands in where no reminders are delivered: permission is always refused, and configuring,
 * scheduling and cancelling finish without doing anything.
 */
#include "NotificationAdapter.h"

void DesktopNotificationAdapter::configureNotifications() { }

QCoro::Task<bool> DesktopNotificationAdapter::ensureNotificationPermission()
{
    // Saying yes would promise reminders that never arrive.
    co_return false;
}

QCoro::Task<> DesktopNotificationAdapter::scheduleDailyReminder(int hour, int minute)
{
    Q_UNUSED(hour)
    Q_UNUSED(minute)
    co_return;
}

QCoro::Task<> DesktopNotificationAdapter::cancelDailyReminder()
{
    co_return;
}
