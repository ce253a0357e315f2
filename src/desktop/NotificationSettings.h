#pragma once

// Where "去设置" leads: the system's settings page on which the user allows notifications.
class NotificationSettings
{
public:
    virtual ~NotificationSettings() = default;

    // Shows the settings page; false when there is none to show.
    virtual bool open() = 0;
};

// The desktop variant starts the notification page of the desktop's own settings program. The
// programs and their arguments are fixed here: the desktop's name only picks which one comes
// first, and nothing from outside the program ends up on a command line.
class DesktopNotificationSettings final : public NotificationSettings
{
public:
    bool open() override;
};
