#include "DesktopNotificationAdapter.h"

#include "journal/DateKeys.h"
#include "journal/MoodStore.h"

DesktopNotificationAdapter::DesktopNotificationAdapter(const Clock &clock,
                                                       DailyReminder::RecordedOn recordedOn,
                                                       QDBusConnection bus, ReminderTimer timer)
    : m_notifications(std::move(bus))
    , m_reminder(clock, m_notifications, std::move(recordedOn))
    , m_timer(std::move(timer))
{ }

DailyReminder::RecordedOn DesktopNotificationAdapter::recordedIn(const MoodStore &mood)
{
    return [&mood](QDate day) { return mood.getByDate(DateKeys::toKey(day)).has_value(); };
}

QCoro::Task<bool> DesktopNotificationAdapter::ensureNotificationPermission()
{
    // The freedesktop service has no permission of its own to ask for: a service that answers
    // shows what it is sent.
    return m_notifications.isAvailable();
}

QCoro::Task<bool> DesktopNotificationAdapter::scheduleDailyReminder(int hour, int minute)
{
    // A reminder only while the program runs would be a promise half kept.
    if (!m_timer.canStartProgram())
        co_return false;
    m_reminder.schedule(hour, minute);
    // The timer works on a copy of its own: nothing of this object is touched once it runs.
    co_await m_timer.install(hour, minute);
    co_return true;
}

QCoro::Task<> DesktopNotificationAdapter::cancelDailyReminder()
{
    m_reminder.cancel();
    co_await m_timer.remove();
}

void DesktopNotificationAdapter::resumeDailyReminder(int hour, int minute)
{
    m_reminder.schedule(hour, minute);
}
