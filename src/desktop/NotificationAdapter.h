#pragma once

#include <QCoro/QCoroTask>

// Where the program meets the system's notifications. The profile screen and the frame talk to
// this interface only, so a delivering variant plugs in without touching them.
class NotificationAdapter
{
public:
    virtual ~NotificationAdapter() = default;

    // Whether reminders may be shown; asks the user when the system allows that. A failure while
    // asking answers false.
    virtual QCoro::Task<bool> ensureNotificationPermission() = 0;
    // False when no reminder can be set up at all on this machine, so it must not be on.
    virtual QCoro::Task<bool> scheduleDailyReminder(int hour, int minute) = 0;
    virtual QCoro::Task<> cancelDailyReminder() = 0;
};

// The desktop variant, DesktopNotificationAdapter, is in desktop/DesktopNotificationAdapter.h.
