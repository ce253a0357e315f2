#pragma once

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QString>

#include <optional>

// The daily reminder while the program is not running: a systemd user timer that starts the
// program in its reminder-only mode at the chosen time. The unit files are written first and
// systemd is told afterwards, so where no user systemd answers (a container, a test run) the
// files are still there and only the telling is reported as failed.
class ReminderTimer
{
public:
    // How a change went; both empty when it went through.
    struct Outcome
    {
        // The unit files could not be written or removed, or cannot name the program.
        QString fileProblem;
        QString systemdProblem; // systemd did not take the change
        [[nodiscard]] bool ok() const { return fileProblem.isEmpty() && systemdProblem.isEmpty(); }
    };

    // `systemd`: the bus on which the user's systemd answers, or none to leave systemd alone.
    ReminderTimer(QString unitFolder, QString appId, QString program,
                  std::optional<QDBusConnection> systemd);

    // This user's: units in $XDG_CONFIG_HOME/systemd/user, the build's app id, this program,
    // systemd on the session bus. Under Qt's test mode the folder is the test's own and systemd
    // is not told, so a test run never sets up a timer for the user.
    static ReminderTimer forThisUser();

    [[nodiscard]] QString timerName() const { return m_appId + u"-reminder.timer"; }
    [[nodiscard]] QString serviceName() const { return m_appId + u"-reminder.service"; }
    [[nodiscard]] QString timerPath() const { return m_unitFolder + u'/' + timerName(); }
    [[nodiscard]] QString servicePath() const { return m_unitFolder + u'/' + serviceName(); }

    [[nodiscard]] QString timerText(int hour, int minute) const;
    // Empty when the program's path cannot be written in a unit (see execPath()).
    [[nodiscard]] QString serviceText() const;
    // The program's path as the first word of an ExecStart= line, so that systemd runs exactly
    // `path`; nothing when no unit can name it: systemd refuses an executable whose path holds
    // a quote, a backslash or a control character, and expands no variables in it.
    static std::optional<QString> execPath(const QString &path);
    // Whether this timer's program can be started from a unit at all.
    [[nodiscard]] bool canStartProgram() const { return execPath(m_program).has_value(); }

    // Writes both units for hour:minute and has systemd enable and (re)start the timer.
    [[nodiscard]] QCoro::Task<Outcome> install(int hour, int minute) const;
    // Has systemd stop and disable the timer, and removes both units.
    [[nodiscard]] QCoro::Task<Outcome> remove() const;

private:
    static QCoro::Task<Outcome> installWith(ReminderTimer timer, int hour, int minute);
    static QCoro::Task<Outcome> removeWith(ReminderTimer timer);

    QString m_unitFolder;
    QString m_appId;
    QString m_program;
    std::optional<QDBusConnection> m_systemd;
};
