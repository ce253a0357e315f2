/*
 * Carries out the reminder-only run and turns its end into an exit status. runReminderOnly() ends
 * early when the program already runs, otherwise it queues start(). run() then loads both stores,
 * checks whether a reminder is due and shows it. From there signals drive the run: a press, a
 * closing or the answer timer. These ends meet in finish(), whose signal quits the event loop.
 */
#include "ReminderRun.h"

#include "desktop/DailyReminder.h"
#include "desktop/DesktopLog.h"
#include "desktop/DesktopNotificationAdapter.h"
#include "desktop/ReadOnlyFolderStorage.h"
#include "base/Clock.h"
#include "base/RandomSource.h"
#include "storage/FileStorage.h"
#include "AppConfiguration.h"
#include "DataFolderLock.h"
#include "LaunchOptions.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QLockFile>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

QCoro::Task<bool> loaded(PersistedStore &store)
{
    // Asked before waiting, since a signal already emitted would not come again and the wait would
    // last its full 5 seconds. Asked again afterwards, because the wait also ends on a timeout.
    if (!store.hasHydrated())
        co_await qCoro(&store, &PersistedStore::hydrated,
                       std::chrono::milliseconds(ReminderRun::kWaitForStoresMs));
    co_return store.hasHydrated();
}

// Null marks a result that is no failure. exitStatus() relies on this, so giving a result a text
// here also makes its exit status 1.
const char *describe(ReminderRun::Result result)
{
    switch (result) {
    case ReminderRun::Result::Unreadable: return "the settings or the journal cannot be read";
    case ReminderRun::Result::NoService: return "no notification service took the reminder";
    case ReminderRun::Result::LaunchFailed: return "Aurelo could not be started";
    default: return nullptr;
    }
}

} // namespace

ReminderRun::ReminderRun(KeyValueStorage &storage, const Clock &clock, RandomSource &random,
                         QDBusConnection bus, Launch launch, int waitForAnswerMs, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_settings(storage)
    , m_mood(storage, clock, random)
    , m_notifications(std::move(bus))
    , m_launch(std::move(launch))
{
    m_answerTimeout.setSingleShot(true);
    m_answerTimeout.setInterval(waitForAnswerMs);
    connect(&m_answerTimeout, &QTimer::timeout, this, [this] {
        // Taken back before the end, or a press on it later would lead nowhere.
        m_takingBack = true;
        // m_id has a value here, as run() starts the timer only after setting it.
        QCoro::connect(m_notifications.close(*m_id), this, [this] { finish(Result::Unanswered); });
    });
    // An empty m_id equals no id, so signals about other notifications are ignored even before
    // ours is shown. An empty launch function counts as a failed launch.
    connect(&m_notifications, &DesktopNotifications::activated, this, [this](uint id) {
        if (id == m_id)
            finish(m_launch && m_launch() ? Result::Opened : Result::LaunchFailed);
    });
    connect(&m_notifications, &DesktopNotifications::closed, this, [this](uint id) {
        // Without the flag, a closed signal caused by taking the reminder back could end the run
        // as Dismissed instead of Unanswered.
        if (id == m_id && !m_takingBack)
            finish(Result::Dismissed);
    });
}

void ReminderRun::start()
{
    // The returned task is dropped: a QCoro task starts at once and carries on without its handle.
    run();
}

QCoro::Task<> ReminderRun::run()
{
    // This object may be destroyed while the coroutine is suspended, so members are touched after
    // each wait only once this pointer is checked.
    QPointer<ReminderRun> self(this);
    const bool settingsLoaded = co_await loaded(m_settings);
    if (!self)
        co_return;
    const bool journalLoaded = co_await loaded(m_mood);
    if (!self)
        co_return;
    if (!settingsLoaded || !journalLoaded)
        co_return finish(Result::Unreadable);
    if (!m_settings.reminderEnabled())
        co_return finish(Result::Off);
    const QDate today = m_clock.today();
    if (DesktopNotificationAdapter::recordedIn(m_mood)(today))
        co_return finish(Result::Recorded);
    const QTime at(m_settings.reminderHour(), m_settings.reminderMinute());
    // With an occurrence at 20:30, a run at 20:29 ends as Early, while one at exactly 20:30 goes
    // on.
    if (m_clock.now() < DailyReminder::occurrenceOn(today, at, m_clock.timeZone()))
        co_return finish(Result::Early);

    const std::optional<uint> id =
        co_await m_notifications.show(DailyReminder::title(), DailyReminder::body());
    if (!self)
        co_return;
    if (!id)
        co_return finish(Result::NoService);
    m_id = id;
    m_answerTimeout.start();
}

void ReminderRun::finish(Result result)
{
    // The first result wins: a closing that follows a press, for instance, changes nothing, and
    // finished() is emitted at most once.
    if (m_finished)
        return;
    m_finished = true;
    m_answerTimeout.stop();
    Q_EMIT finished(result);
}

bool ReminderRun::programRunsOn(const QString &folder)
{
    QLockFile lock(DataFolderLock::lockPath(folder));
    qint64 pid = 0;
    QString host;
    QString app;
    // A pid of 0 or below must not reach kill(), where it would stand for a group of processes
    // rather than one.
    if (!lock.getLockInfo(&pid, &host, &app) || pid <= 0)
        return false;
    if (host != QSysInfo::machineHostName())
        return true; // another machine's, alive as far as this one can tell
    // Signal 0 delivers nothing and only tests for the process; EPERM means that it exists but may
    // not be signalled by this user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

int ReminderRun::exitStatus(Result result)
{
    return describe(result) ? 1 : 0;
}

bool ReminderRun::launchRecordScreen()
{
    return QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                   {QStringLiteral("--record")});
}

int runReminderOnly(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const LaunchOptions launch = LaunchOptions::read(QCoreApplication::arguments(),
                                                     QProcessEnvironment::systemEnvironment());
    switch (launch.outcome) {
    case LaunchOptions::Outcome::Run: break;
    case LaunchOptions::Outcome::Help: std::fputs(qPrintable(launch.text), stdout); return 0;
    case LaunchOptions::Outcome::Refused:
        std::fprintf(stderr, "%s\n", qPrintable(launch.text));
        return 101;
    }
    AppConfiguration config;
    if (!AppConfiguration::build(config))
        return 101;
    // The same name as the program's, and so the same data folder.
    QCoreApplication::setApplicationName(config.productName);

    const QString folder = FileStorage::defaultFolder();
    // The running program reminds by itself.
    if (ReminderRun::programRunsOn(folder))
        return 0;
    ReadOnlyFolderStorage storage(folder);
    ReminderRun run(storage, Clock::system(), RandomSource::system(), QDBusConnection::sessionBus(),
                    &ReminderRun::launchRecordScreen);
    QObject::connect(&run, &ReminderRun::finished, &app, [](ReminderRun::Result result) {
        if (const char *why = describe(result))
            std::fprintf(stderr, "No reminder: %s.\n", why);
        QCoreApplication::exit(ReminderRun::exitStatus(result));
    });
    // Queued, so an end that comes at once finds the event loop running.
    QMetaObject::invokeMethod(&run, &ReminderRun::start, Qt::QueuedConnection);
    return QCoreApplication::exec();
}
