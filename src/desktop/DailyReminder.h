#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QTime>
#include <QTimeZone>
#include <QTimer>

#include <functional>
#include <optional>

class Clock;
class DesktopNotifications;

// The daily reminder while the program runs: once a day, at the chosen local time, a
// notification asks for the day's entry, unless the day has one already. The time is read on
// the wall clock of the clock's zone each day, so it stays put across daylight-saving changes.
class DailyReminder : public QObject
{
    Q_OBJECT

public:
    // Whether a local day already has its entry.
    using RecordedOn = std::function<bool(QDate)>;

    // The longest the timer sleeps before looking at the clock again, so a suspend or a change
    // of the system's time or zone delays the reminder by no more than this.
    static constexpr int kLongestWaitMs = 60 * 1000;

    DailyReminder(const Clock &clock, DesktopNotifications &notifications, RecordedOn recordedOn,
                  QObject *parent = nullptr);

    static QString title();
    static QString body();
    // The instant `time` reads on the wall clocks of `zone` on `date`; a time skipped by a
    // daylight-saving change falls on the first instant after the skip.
    static QDateTime occurrenceOn(QDate date, QTime time, const QTimeZone &zone);

    // From now on daily at hour:minute; the first time today if that is still to come.
    void schedule(int hour, int minute);
    void cancel();
    [[nodiscard]] bool isScheduled() const { return m_time.has_value(); }
    // When it is next due; invalid when not scheduled.
    [[nodiscard]] QDateTime nextTime() const;
    // How long the timer sleeps now; -1 when it does not.
    [[nodiscard]] int timerInterval() const;

    // The timer's step: reminds when the time has come and looks ahead to the next day. A day
    // whose time passed while the machine slept is reminded late on that day, never later.
    void tick();

Q_SIGNALS:
    // A reminder was shown, as notification `id`.
    void reminded(uint id);
    // The user pressed the reminder: the record screen should open.
    void openRecordRequested();

private:
    QCoro::Task<> remind(QDate day);
    void arm();

    const Clock &m_clock;
    DesktopNotifications &m_notifications;
    RecordedOn m_recordedOn;
    QTimer m_timer;
    std::optional<QTime> m_time;
    QDate m_nextDay;
    std::optional<uint> m_shownId;
};
