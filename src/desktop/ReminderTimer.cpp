#include "ReminderTimer.h"

#include "DesktopLog.h"

#include <QCoreApplication>
#include <QCoro/QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// A call without a reply by then ends as an error message, which callManager() returns as text.
constexpr int kSystemdTimeoutMs = 10000;
const QString kNoSuchUnit = QStringLiteral("org.freedesktop.systemd1.NoSuchUnit");

QString writeFile(const QString &path, const QString &text)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an existing unit as it was.
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return path + u": " + file.errorString();
    return {};
}

QString removeFile(const QString &path)
{
    QFile file(path);
    // A file that is already gone counts as removed, so removal can be repeated.
    if (!file.exists() || file.remove())
        return {};
    return path + u": " + file.errorString();
}

// One call to systemd's manager; the error, or nothing when it answered. `tolerated` names an
// error that counts as done.
QCoro::Task<QString> callManager(QDBusConnection bus, QString method, QVariantList arguments,
                                 QString tolerated = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.systemd1"), QStringLiteral("/org/freedesktop/systemd1"),
        QStringLiteral("org.freedesktop.systemd1.Manager"), method);
    message.setArguments(arguments);
    const QDBusPendingCall pending = bus.asyncCall(message, kSystemdTimeoutMs);
    // Suspends the coroutine until the reply arrives; the event loop keeps running meanwhile.
    const QDBusMessage reply = co_await pending;
    if (reply.type() == QDBusMessage::ReplyMessage)
        co_return QString();
    if (!tolerated.isEmpty() && reply.errorName() == tolerated)
        co_return QString();
    co_return method + u": " + reply.errorName() + u' ' + reply.errorMessage();
}

// Logs one warning for each problem that is set, and nothing for a successful outcome, so callers
// need not check first.
void report(const char *what, const ReminderTimer::Outcome &outcome)
{
    if (!outcome.fileProblem.isEmpty())
        qCWarning(lcDesktop).noquote() << what << outcome.fileProblem;
    if (!outcome.systemdProblem.isEmpty())
        qCWarning(lcDesktop).noquote() << what << "systemd:" << outcome.systemdProblem;
}

} // namespace

ReminderTimer::ReminderTimer(QString unitFolder, QString appId, QString program,
                             std::optional<QDBusConnection> systemd)
    : m_unitFolder(std::move(unitFolder))
    , m_appId(std::move(appId))
    , m_program(std::move(program))
    , m_systemd(std::move(systemd))
{ }

// Needs the QCoreApplication to exist already, since the program path written into the service
// comes from it.
ReminderTimer ReminderTimer::forThisUser()
{
    const bool testRun = QStandardPaths::isTestModeEnabled();
    // Qt reads XDG_CONFIG_HOME as systemd does, and in test mode answers a throwaway folder.
    return ReminderTimer(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             u"/systemd/user",
                         QStringLiteral(AURELO_APP_ID), QCoreApplication::applicationFilePath(),
                         testRun ? std::nullopt : std::optional(QDBusConnection::sessionBus()));
}

QString ReminderTimer::timerText(int hour, int minute) const
{
    // Both numbers are padded to two digits: 7 and 5 give "07:05:00". The values go in unchecked,
    // so the caller must pass a valid hour and minute.
    const QString time =
        u"%1:%2:00"_qs.arg(hour, 2, 10, QChar(u'0')).arg(minute, 2, 10, QChar(u'0'));
    return u"[Unit]\n"
           u"Description=Aurelo daily reminder\n"
           u"\n"
           u"[Timer]\n"
           u"OnCalendar=*-*-* " %
           time %
           u"\n"
           // A day the machine slept through stays without a reminder.
           u"Persistent=false\n"
           u"AccuracySec=1s\n"
           u"Unit=" %
           serviceName() %
           u"\n"
           u"\n"
           u"[Install]\n"
           u"WantedBy=timers.target\n";
}

QString ReminderTimer::serviceText() const
{
    const std::optional<QString> program = execPath(m_program);
    if (!program)
        return {};
    return u"[Unit]\n"
           u"Description=Aurelo daily reminder\n"
           u"\n"
           u"[Service]\n"
           u"Type=simple\n"
           u"ExecStart=" %
           *program %
           u" --remind\n"
           // Pressing the reminder starts the program itself, which must outlive this run.
           u"KillMode=process\n";
}

std::optional<QString> ReminderTimer::execPath(const QString &path)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    // Quoted for its spaces; only specifiers are expanded in an executable's path, `$` is not.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == u'"' || c == u'\'' || c == u'\\')
            return std::nullopt;
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return quoted + u'"';
}

QCoro::Task<ReminderTimer::Outcome> ReminderTimer::install(int hour, int minute) const
{
    // The coroutine can still be waiting on the bus when this object is gone, as with a temporary
    // from forThisUser(). Passing the object by value keeps a copy in the coroutine's frame, where
    // a member coroutine would hold only the this pointer.
    return installWith(*this, hour, minute);
}

QCoro::Task<ReminderTimer::Outcome> ReminderTimer::remove() const
{
    return removeWith(*this);
}

QCoro::Task<ReminderTimer::Outcome> ReminderTimer::installWith(ReminderTimer timer, int hour,
                                                               int minute)
{
    Outcome outcome;
    if (!timer.canStartProgram()) {
        outcome.fileProblem = u"no unit can start a program at " + timer.m_program;
        report("The reminder timer was not written:", outcome);
        co_return outcome;
    }
    if (!QDir().mkpath(timer.m_unitFolder))
        outcome.fileProblem = u"cannot make " + timer.m_unitFolder;
    if (outcome.fileProblem.isEmpty())
        outcome.fileProblem = writeFile(timer.servicePath(), timer.serviceText());
    if (outcome.fileProblem.isEmpty())
        outcome.fileProblem = writeFile(timer.timerPath(), timer.timerText(hour, minute));
    if (!outcome.fileProblem.isEmpty()) {
        report("The reminder timer was not written:", outcome);
        co_return outcome;
    }
    if (!timer.m_systemd) {
        outcome.systemdProblem = QStringLiteral("no user systemd to tell");
        co_return outcome;
    }
    // Built before the calls: g++ 12 cannot keep a braced list alive across a co_await.
    const QDBusConnection bus = *timer.m_systemd;
    const QVariantList enable{QStringList{timer.timerName()}, false, true};
    const QVariantList restart{timer.timerName(), QStringLiteral("replace")};
    outcome.systemdProblem = co_await callManager(bus, QStringLiteral("Reload"), QVariantList());
    if (outcome.systemdProblem.isEmpty())
        outcome.systemdProblem =
            co_await callManager(bus, QStringLiteral("EnableUnitFiles"), enable);
    // A restart, so a timer already running takes the new time.
    if (outcome.systemdProblem.isEmpty())
        outcome.systemdProblem = co_await callManager(bus, QStringLiteral("RestartUnit"), restart);
    report("The reminder timer was written but not started:", outcome);
    co_return outcome;
}

QCoro::Task<ReminderTimer::Outcome> ReminderTimer::removeWith(ReminderTimer timer)
{
    Outcome outcome;
    const QVariantList stop{timer.timerName(), QStringLiteral("replace")};
    const QVariantList disable{QStringList{timer.timerName()}, false};
    if (timer.m_systemd) {
        const QDBusConnection bus = *timer.m_systemd;
        // A unit that systemd does not know is as good as stopped, so NoSuchUnit does not keep the
        // disabling from running.
        outcome.systemdProblem =
            co_await callManager(bus, QStringLiteral("StopUnit"), stop, kNoSuchUnit);
        if (outcome.systemdProblem.isEmpty())
            outcome.systemdProblem =
                co_await callManager(bus, QStringLiteral("DisableUnitFiles"), disable);
    }
    // Removed even when systemd did not answer: nothing is left to start the reminder.
    outcome.fileProblem = removeFile(timer.timerPath());
    // The removal sits in the if's initialiser, so the service file is tried even when the timer
    // file could not be removed; the condition only keeps an earlier problem from being
    // overwritten.
    if (const QString problem = removeFile(timer.servicePath()); outcome.fileProblem.isEmpty())
        outcome.fileProblem = problem;
    if (!timer.m_systemd) {
        // Reported before systemdProblem is filled in, so having no bus is returned to the caller
        // but not logged; only a file problem is.
        report("The reminder timer was not removed:", outcome);
        outcome.systemdProblem = QStringLiteral("no user systemd to tell");
        co_return outcome;
    }
    // Reloaded after the files are gone, so that systemd drops its loaded copy of them. An earlier
    // systemd error skips this and stays in the outcome.
    if (outcome.systemdProblem.isEmpty())
        outcome.systemdProblem =
            co_await callManager(*timer.m_systemd, QStringLiteral("Reload"), QVariantList());
    report("The reminder timer was not fully removed:", outcome);
    co_return outcome;
}
