#include "Clock.h"

#include "LocalTimeZone.h"

SystemClock::SystemClock(const QString &machineZoneLink)
    : m_standIn(LocalTimeZone::standIn(machineZoneLink))
{ }

QTimeZone SystemClock::timeZone() const
{
    if (m_standIn.isValid())
        return m_standIn;
    // Read each time, so the clock follows a change of the machine's zone while it runs.
    QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() ? zone : QTimeZone::utc();
}

QDateTime Clock::localNow() const
{
    return now().toTimeZone(timeZone());
}

QDate Clock::today() const
{
    return localNow().date();
}

int Clock::hour() const
{
    return localNow().time().hour();
}

qint64 Clock::msecsSinceEpoch() const
{
    return now().toMSecsSinceEpoch();
}

QString Clock::isoTimestamp() const
{
    return now().toUTC().toString(Qt::ISODateWithMs);
}

const Clock &Clock::system()
{
    static const SystemClock clock;
    return clock;
}

FixedClock::FixedClock(QDateTime now, QTimeZone zone)
    : m_now(now.toUTC())
    , m_zone(std::move(zone))
{ }

FixedClock FixedClock::at(const QString &localTime, const QByteArray &zoneId)
{
    const QTimeZone zone(zoneId);
    Q_ASSERT(zone.isValid());
    QDateTime local = QDateTime::fromString(localTime, Qt::ISODateWithMs);
    local.setTimeZone(zone);
    return FixedClock(local, zone);
}

void FixedClock::setLocal(const QString &localTime)
{
    QDateTime local = QDateTime::fromString(localTime, Qt::ISODateWithMs);
    local.setTimeZone(m_zone);
    m_now = local.toUTC();
}

void FixedClock::advanceDays(int days)
{
    // Calendar days in local time, so a day across a daylight-saving change keeps the wall time.
    m_now = localNow().addDays(days).toUTC();
}
