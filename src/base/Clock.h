#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The one source of "now" and of the local time zone. Everything that asks for today's date, the
// hour of the day, a timestamp or an id goes through a Clock, so tests can fix both.
class Clock
{
public:
    virtual ~Clock() = default;

    // The current instant, in UTC.
    [[nodiscard]] virtual QDateTime now() const = 0;
    [[nodiscard]] virtual QTimeZone timeZone() const = 0;

    [[nodiscard]] QDateTime localNow() const;
    [[nodiscard]] QDate today() const;
    [[nodiscard]] int hour() const;
    [[nodiscard]] qint64 msecsSinceEpoch() const;
    // ISO 8601 in UTC with milliseconds, e.g. "2025-01-01T08:30:00.000Z".
    [[nodiscard]] QString isoTimestamp() const;

    // The clock the program runs on: the system's time and time zone.
    static const Clock &system();
};

// The clock the program runs on: the system's time, in the local zone the C library reads from
// TZ. A TZ that Qt gives no zone for is settled once, when the clock is made (LocalTimeZone), so
// the zone is always a valid one and today always a real day.
class SystemClock final : public Clock
{
public:
    // `machineZoneLink` names the machine's own zone, for a TZ that names none.
    explicit SystemClock(const QString &machineZoneLink = QStringLiteral("/etc/localtime"));

    [[nodiscard]] QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    [[nodiscard]] QTimeZone timeZone() const override;

private:
    QTimeZone m_standIn; // valid only when Qt found no zone for TZ
};

// A clock that stands still until told otherwise; for tests and benchmarks.
class FixedClock final : public Clock
{
public:
    FixedClock(QDateTime now, QTimeZone zone);
    // `localTime` is read in `zoneId`, e.g. FixedClock::at("2025-03-30T01:30", "Europe/Berlin").
    static FixedClock at(const QString &localTime, const QByteArray &zoneId);

    [[nodiscard]] QDateTime now() const override { return m_now; }
    [[nodiscard]] QTimeZone timeZone() const override { return m_zone; }

    void set(QDateTime now) { m_now = now.toUTC(); }
    void setLocal(const QString &localTime);
    void advanceMSecs(qint64 msecs) { m_now = m_now.addMSecs(msecs); }
    void advanceDays(int days);

private:
    QDateTime m_now;
    QTimeZone m_zone;
};
