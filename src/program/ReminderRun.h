#pragma once

#include "desktop/DesktopNotifications.h"
#include "journal/MoodStore.h"
#include "desktop/SettingsStore.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QTimer>

#include <functional>

class Clock;
class KeyValueStorage;
class RandomSource;

// The reminder-only run, `aurelo --remind`, which the daily timer starts while the program is
// not running: it reads the settings and the journal without writing anything, shows today's
// reminder when it is on and today has no entry yet, and waits a while for the user's answer.
// A press on the reminder starts the program itself on the record screen.
class ReminderRun : public QObject
{
    Q_OBJECT

public:
    enum class Result {
        Off, // the reminder is switched off
        Recorded, // today has its entry
        Early, // before today's reminder time
        Unreadable, // the settings or the journal did not load
        NoService, // no notification service took the reminder
        Dismissed, // the reminder was closed
        Opened, // pressed, and the program started
        LaunchFailed, // pressed, but the program did not start
        Unanswered, // no answer in time: the reminder is taken back
    };
    Q_ENUM(Result)

    // Starts the program on its record screen; false when it did not start.
    using Launch = std::function<bool()>;

    static constexpr int kWaitForStoresMs = 5000;
    static constexpr int kWaitForAnswerMs = 30 * 60 * 1000;

    ReminderRun(KeyValueStorage &storage, const Clock &clock, RandomSource &random,
                QDBusConnection bus, Launch launch, int waitForAnswerMs = kWaitForAnswerMs,
                QObject *parent = nullptr);

    // Runs once; finished() tells the end.
    void start();

    // The exit status of a run that ended so: 0 unless something failed.
    static int exitStatus(Result result);
    // Whether a program holds the data folder's lock now. Only read: taking the lock, even for a
    // moment, would be a write to a folder this run does not own.
    static bool programRunsOn(const QString &folder);
    // This program started again, on its record screen.
    static bool launchRecordScreen();

Q_SIGNALS:
    void finished(ReminderRun::Result result);

private:
    QCoro::Task<> run();
    void finish(Result result);

    const Clock &m_clock;
    SettingsStore m_settings;
    MoodStore m_mood;
    DesktopNotifications m_notifications;
    Launch m_launch;
    QTimer m_answerTimeout;
    std::optional<uint> m_id;
    bool m_takingBack = false;
    bool m_finished = false;
};

// The whole reminder-only run, from the application object to its end; the exit status.
int runReminderOnly(int argc, char **argv);
