#include "NotificationSettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

struct SettingsCommand
{
    const char *desktop; // as XDG_CURRENT_DESKTOP names it
    const char *program;
    const char *argument; // the notifications page, or nullptr
};

constexpr std::array<SettingsCommand, 5> COMMANDS = {{
    {"GNOME", "gnome-control-center", "notifications"},
    {"KDE", "systemsettings", "kcm_notifications"},
    {"XFCE", "xfce4-notifyd-config", nullptr},
    {"X-Cinnamon", "cinnamon-settings", "notifications"},
    {"MATE", "mate-notification-properties", nullptr},
}};

// The commands in the order to try: the running desktop's own first, then the others.
std::array<SettingsCommand, COMMANDS.size()> commandsInOrder()
{
    const QStringList desktops =
        qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    auto ordered = COMMANDS;
    std::stable_partition(ordered.begin(), ordered.end(), [&desktops](const SettingsCommand &c) {
        return desktops.contains(QLatin1String(c.desktop), Qt::CaseInsensitive);
    });
    return ordered;
}

} // namespace

bool DesktopNotificationSettings::open()
{
    for (const SettingsCommand &command : commandsInOrder()) {
        // Looked up on PATH here and started by its full path, without a shell.
        const QString program = QStandardPaths::findExecutable(QLatin1String(command.program));
        if (program.isEmpty())
            continue;
        QStringList arguments;
        if (command.argument)
            arguments.append(QLatin1String(command.argument));
        if (QProcess::startDetached(program, arguments))
            return true;
    }
    return false;
}
