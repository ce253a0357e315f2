/*
 * Turns an hour and minute into at most one notification a day. schedule() picks the next day and
 * arm() sleeps towards it in slices; each tick() compares the clock with nextTime() and either
 * sleeps again or moves m_nextDay on, rearms and, if the day is right, calls remind(). An empty
 * m_time means that nothing is scheduled.
 */
#include "DailyReminder.h"

#include "DesktopNotifications.h"
#include "base/Clock.h"

#include <QPointer>

#include <algorithm>

DailyReminder::DailyReminder(const Clock &clock, DesktopNotifications &notifications,
                             RecordedOn recordedOn, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_notifications(notifications)
    , m_recordedOn(std::move(recordedOn))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &DailyReminder::tick);
    connect(&m_notifications, &DesktopNotifications::activated, this, [this](uint id) {
        if (m_shownId == id)
            Q_EMIT openRecordRequested();
    });
}

QString DailyReminder::title()
{
    return QStringLiteral("Aurelo");
}

QString DailyReminder::body()
{
    return QStringLiteral("今天过得怎么样？花一分钟记下来吧");
}

QDateTime DailyReminder::occurrenceOn(QDate date, QTime time, const QTimeZone &zone)
{
    const QDateTime at(date, time, zone);
    // A skipped time may come back shifted rather than invalid, so the result counts only if it
    // reads back as asked. When clocks jump from 02:00 to 03:00, 02:30 fails here and the loop
    // tries 02:31, 02:32 and so on up to 03:00.
    if (at.isValid() && at.date() == date && at.time() == time)
        return at;
    // In a gap: the first minute after it that the wall clock shows.
    for (QTime later = time.addSecs(60); later > time; later = later.addSecs(60)) {
        const QDateTime next(date, later, zone);
        if (next.isValid() && next.time() == later)
            return next;
    }
    // Reached when the search wraps past midnight, where `later` drops below `time` and ends the
    // loop.
    return at;
}

void DailyReminder::schedule(int hour, int minute)
{
    m_time = QTime(hour, minute);
    const QDateTime now = m_clock.now();
    QDate day = m_clock.today();
    if (occurrenceOn(day, *m_time, m_clock.timeZone()) < now)
        day = day.addDays(1);
    m_nextDay = day;
    arm();
}

void DailyReminder::cancel()
{
    m_time.reset();
    m_nextDay = {};
    m_timer.stop();
}

QDateTime DailyReminder::nextTime() const
{
    if (!m_time)
        return {};
    return occurrenceOn(m_nextDay, *m_time, m_clock.timeZone()).toUTC();
}

int DailyReminder::timerInterval() const
{
    return m_timer.isActive() ? m_timer.interval() : -1;
}

void DailyReminder::tick()
{
    if (!m_time)
        return;
    const QDateTime now = m_clock.now();
    if (now < nextTime()) {
        arm();
        return;
    }
    const QDate today = m_clock.today();
    // Kept before m_nextDay moves on, to judge lateness below. With a 20:00 reminder due Monday
    // and a wake-up on Wednesday at 09:00, m_nextDay becomes Wednesday and Monday's reminder is
    // dropped; at 21:00 it becomes Thursday.
    const QDate due = m_nextDay;
    // The next day whose time is still to come.
    m_nextDay = std::max(due.addDays(1), today);
    if (occurrenceOn(m_nextDay, *m_time, m_clock.timeZone()) < now)
        m_nextDay = m_nextDay.addDays(1);
    arm();
    // A dropped task runs to its end by itself.
    if (due == today)
        remind(due);
}

void DailyReminder::arm()
{
    const qint64 left = m_clock.now().msecsTo(nextTime());
    // A time already past gives 0 and fires at once; one three hours away gives 60000 ms, after
    // which tick() arms again.
    m_timer.start(int(std::clamp<qint64>(left, 0, kLongestWaitMs)));
}

QCoro::Task<> DailyReminder::remind(QDate day)
{
    if (m_recordedOn && m_recordedOn(day))
        co_return;
    QPointer<DailyReminder> self(this);
    const std::optional<uint> id = co_await m_notifications.show(title(), body());
    if (!self || !id)
        co_return;
    // Only the latest id is kept, so pressing an older reminder no longer asks for the record
    // screen.
    m_shownId = id;
    Q_EMIT reminded(*id);
}
