#pragma once

#include "DailyReminder.h"
#include "DesktopNotifications.h"
#include "ReminderTimer.h"
#include "NotificationAdapter.h"

class MoodStore;

// The desktop variant: reminders really arrive, through the desktop's notification service.
// The permission is there exactly when a notification service answers; a scheduled reminder
// is delivered by this process while it runs and by a systemd user timer when it does not.
class DesktopNotificationAdapter final : public NotificationAdapter
{
public:
    DesktopNotificationAdapter(const Clock &clock, DailyReminder::RecordedOn recordedOn,
                               QDBusConnection bus = QDBusConnection::sessionBus(),
                               ReminderTimer timer = ReminderTimer::forThisUser());

    // Whether the journal has an entry on a day.
    static DailyReminder::RecordedOn recordedIn(const MoodStore &mood);

    QCoro::Task<bool> ensureNotificationPermission() override;
    QCoro::Task<bool> scheduleDailyReminder(int hour, int minute) override;
    QCoro::Task<> cancelDailyReminder() override;

    // Arms the in-process reminder only, for a start that finds the reminder already on: its
    // timer was written when it was switched on.
    void resumeDailyReminder(int hour, int minute);

    [[nodiscard]] DailyReminder &reminder() { return m_reminder; }
    [[nodiscard]] DesktopNotifications &notifications() { return m_notifications; }
    [[nodiscard]] const ReminderTimer &timer() const { return m_timer; }

private:
    DesktopNotifications m_notifications;
    DailyReminder m_reminder;
    ReminderTimer m_timer;
};
