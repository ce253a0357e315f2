/*
 * Turns a moment and a time zone, both supplied by virtual methods, into local time, date, hour
 * and timestamps. The system clock and the fixed one thus share one set of conversions. FixedClock
 * stores its moment in UTC and reads wall times given as text in its zone.
 */
#include "Clock.h"

namespace {

class SystemClock final : public Clock
{
public:
    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    [[nodiscard]] QTimeZone timeZone() const override { return QTimeZone::systemTimeZone(); }
};

} // namespace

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
    // Keeps the wall time and changes the zone it is read in: 08:00 in a UTC+8 zone becomes 00:00
    // UTC.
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
