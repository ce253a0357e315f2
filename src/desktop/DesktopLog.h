#pragma once

#include <QLoggingCategory>

// Reminders on the desktop: what the notification service or systemd refused, and why.
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
