/*
 * Checks the conversions between dates and their text keys, and what is derived from them: today's
 * key, formatted dates, weekdays and greetings. Nearly all tests take their cases from a table,
 * where QtTest calls the _data function first and then the test once for each row. Whatever
 * depends on the present moment is read from a FixedClock that carries its own zone. Formatting
 * from a key has no clock, so it is repeated under several process zones instead, and the results
 * do not hang on the machine's settings.
 */
#include "journal/DateKeys.h"
#include "support/TestSetup.h"

#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {

// The text must end in Z: Qt::ISODate then yields a UTC time, while text without an offset would
// be taken as local time.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Runs `body` with the process's local zone set to `zone`, then puts the old one back.
template <typename Body> void withLocalZone(const QByteArray &zone, Body body)
{
    const QByteArray saved = qgetenv("TZ");
    // Asked separately because an empty TZ and a missing TZ are different settings, and the saved
    // bytes alone do not tell them apart clearly. The end of the function restores one or the
    // other.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    // Makes the C library read TZ again; changing the variable alone may leave the former zone in
    // use. The same call is needed after restoring.
    tzset();
    // A failed QCOMPARE in `body` returns from the lambda only, so the zone is still put back
    // afterwards.
    body();
    if (hadZone)
        qputenv("TZ", saved);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace

class TestDateKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setUpTestEnvironment(); }

    void keysRoundTrip_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("key");
        QTest::newRow("padded month and day") << QDate(2025, 3, 5) << QStringLiteral("2025-03-05");
        QTest::newRow("year end") << QDate(2025, 12, 31) << QStringLiteral("2025-12-31");
        QTest::newRow("leap day") << QDate(2024, 2, 29) << QStringLiteral("2024-02-29");
        // The year is filled up to four digits, so 987 becomes "0987" and the key keeps its ten
        // characters.
        QTest::newRow("short year") << QDate(987, 1, 2) << QStringLiteral("0987-01-02");
    }
    void keysRoundTrip()
    {
        QFETCH(QDate, date);
        QFETCH(QString, key);
        // Both directions are checked against the table, so two errors that cancel each other out
        // cannot pass as a round trip.
        QCOMPARE(DateKeys::toKey(date), key);
        QCOMPARE(DateKeys::fromKey(key), date);
    }

    void malformedKeysAreInvalid_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << QString();
        QTest::newRow("no padding") << QStringLiteral("2025-3-5");
        QTest::newRow("slashes") << QStringLiteral("2025/03/05");
        QTest::newRow("time appended") << QStringLiteral("2025-03-05T10");
        // The form is right but 2025 is no leap year; the same day in 2024 is a valid key in the
        // table above.
        QTest::newRow("no such day") << QStringLiteral("2025-02-29");
        QTest::newRow("month 13") << QStringLiteral("2025-13-01");
        // This row and the next two have ten characters and dashes in the right places. A number
        // parser that skips blanks or accepts a sign would read them as valid dates.
        QTest::newRow("space in month") << QStringLiteral("2025- 3-05");
        QTest::newRow("sign in day") << QStringLiteral("2025-03-+5");
        QTest::newRow("signed year") << QStringLiteral("+025-03-05");
        // The last character counts as a digit in Unicode but not in ASCII, and the length is
        // still ten, so a check for digits in the wide sense would let it through.
        QTest::newRow("full-width digit") << QString::fromUtf8("2025-03-0５");
    }
    void malformedKeysAreInvalid()
    {
        QFETCH(QString, key);
        QVERIFY(!DateKeys::fromKey(key).isValid());
    }

    // The same instant is a different calendar day depending on the clock's zone.
    void todayFollowsTheClockZone_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("key");
        // In New York, five hours behind at this moment, it is 23:30 on the 8th. In Shanghai it is
        // 12:30 and in Auckland 17:30, both on the 9th.
        const QDateTime evening = utc("2025-03-09T04:30:00Z");
        QTest::newRow("New York, evening before")
            << evening << QByteArray("America/New_York") << QStringLiteral("2025-03-08");
        QTest::newRow("Shanghai, same instant")
            << evening << QByteArray("Asia/Shanghai") << QStringLiteral("2025-03-09");
        QTest::newRow("Auckland, same instant")
            << evening << QByteArray("Pacific/Auckland") << QStringLiteral("2025-03-09");
        // 00:30 daylight time; a fixed standard offset would still say the 9th.
        QTest::newRow("New York, first midnight of daylight time")
            << utc("2025-03-10T04:30:00Z") << QByteArray("America/New_York")
            << QStringLiteral("2025-03-10");
        // 23:30 standard time; a fixed daylight offset would already say the 3rd.
        QTest::newRow("New York, first evening of standard time")
            << utc("2025-11-03T04:30:00Z") << QByteArray("America/New_York")
            << QStringLiteral("2025-11-02");
        // Auckland is 13 hours ahead in December, so 11:30 UTC on the 31st is 00:30 on New Year's
        // Day there.
        QTest::newRow("Auckland, New Year before UTC")
            << utc("2024-12-31T11:30:00Z") << QByteArray("Pacific/Auckland")
            << QStringLiteral("2025-01-01");
    }
    void todayFollowsTheClockZone()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QByteArray, zone);
        QFETCH(QString, key);
        const FixedClock clock(instant, QTimeZone(zone));
        QCOMPARE(DateKeys::today(clock), key);
    }

    void todayAcrossDaylightSavingNight()
    {
        // Starts half an hour before midnight, where an error of one hour changes the date.
        FixedClock clock = clockAt("2025-03-08T23:30:00", "America/New_York");
        QCOMPARE(DateKeys::today(clock), QStringLiteral("2025-03-08"));
        clock.advanceDays(1); // the night that loses an hour
        QCOMPARE(DateKeys::today(clock), QStringLiteral("2025-03-09"));
        // The day step keeps the time on the wall: 23:30 on the 8th becomes 23:30 on the 9th,
        // though only 23 hours have passed. Adding 24 real hours would give 00:30 on the 10th.
        QCOMPARE(clock.hour(), 23);
        // This step counts real time: 31 minutes after 23:30 it is 00:01 on the next day.
        clock.advanceMSecs(31 * 60 * 1000);
        QCOMPARE(DateKeys::today(clock), QStringLiteral("2025-03-10"));
    }

    void formatDateTokens_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("default") << DateKeys::DEFAULT_PATTERN << QStringLiteral("3月5日");
        // Case separates the tokens: MM is the month, 03, and mm the minute, 07. The values differ
        // so that a mix-up shows.
        QTest::newRow("padded") << QStringLiteral("YYYY-MM-DD HH:mm")
                                << QStringLiteral("2025-03-05 09:07");
        QTest::newRow("unpadded") << QStringLiteral("M/D") << QStringLiteral("3/5");
        QTest::newRow("literals kept")
            << QStringLiteral("YYYY年M月D日 周") << QStringLiteral("2025年3月5日 周");
        // A lone Y, m or H is no token and stays as it is, unlike a lone M or D.
        QTest::newRow("unknown letters kept") << QStringLiteral("Y m H") << QStringLiteral("Y m H");
    }
    void formatDateTokens()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        // The fields come from the zone the value carries. The same instant is 01:07 in UTC, so a
        // conversion on the way would fail the row with HH:mm.
        const QDateTime local(QDate(2025, 3, 5), QTime(9, 7), QTimeZone("Asia/Shanghai"));
        QCOMPARE(DateKeys::formatDate(local, pattern), text);
    }

    void formatKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::newRow("single digits") << QStringLiteral("2025-03-05") << DateKeys::DEFAULT_PATTERN
                                       << QStringLiteral("3月5日");
        QTest::newRow("double digits") << QStringLiteral("2025-12-25") << DateKeys::DEFAULT_PATTERN
                                       << QStringLiteral("12月25日");
        // A key holds no time of day, so the hour and minute tokens give 00:00.
        QTest::newRow("midnight") << QStringLiteral("2025-01-01")
                                  << QStringLiteral("YYYY-MM-DD HH:mm")
                                  << QStringLiteral("2025-01-01 00:00");
    }
    void formatKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        // A key names a calendar day, so the machine's zone must not shift it.
        for (const QByteArray zone : {"America/New_York", "Pacific/Auckland", "UTC"}) {
            // One zone lies behind UTC and one ahead of it, so a shift of the day in either
            // direction would be caught.
            withLocalZone(zone, [&] { QCOMPARE(DateKeys::formatDate(key, pattern), text); });
            // A failed comparison leaves just the lambda, so the loop has to ask for itself
            // whether to stop.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void weekdays_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        // The index runs from 0 for Sunday to 6 for Saturday. QDate::dayOfWeek counts Monday as 1
        // and Sunday as 7, so its value cannot be used unchanged: 7 has to become 0.
        QTest::newRow("Sunday") << QStringLiteral("2025-03-09") << 0 << QStringLiteral("周日");
        QTest::newRow("Wednesday") << QStringLiteral("2025-03-05") << 3 << QStringLiteral("周三");
        QTest::newRow("Saturday") << QStringLiteral("2025-03-08") << 6 << QStringLiteral("周六");
        QTest::newRow("leap day") << QStringLiteral("2024-02-29") << 4 << QStringLiteral("周四");
    }
    void weekdays()
    {
        QFETCH(QString, key);
        QFETCH(int, index);
        QFETCH(QString, name);
        const QDate date = DateKeys::fromKey(key);
        QCOMPARE(DateKeys::weekdayIndex(date), index);
        QCOMPARE(DateKeys::weekday(date), name);
        // The explicit QStringView picks the overload that takes a key; it must agree with the one
        // that takes a date.
        QCOMPARE(DateKeys::weekday(QStringView(key)), name);
    }

    void greetingByHour_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("greeting");
        const QString night = QStringLiteral("夜深了");
        const QString morning = QStringLiteral("早上好");
        const QString noon = QStringLiteral("中午好");
        const QString afternoon = QStringLiteral("下午好");
        const QString evening = QStringLiteral("晚上好");
        // The rows stand in pairs around each change, the last second before it and the first
        // second after. The changes fall at 6, 11, 14 and 18 o'clock, and the hours before 6
        // belong to the night.
        QTest::newRow("00:00") << QStringLiteral("00:00:00") << night;
        QTest::newRow("05:59") << QStringLiteral("05:59:59") << night;
        QTest::newRow("06:00") << QStringLiteral("06:00:00") << morning;
        QTest::newRow("10:59") << QStringLiteral("10:59:59") << morning;
        QTest::newRow("11:00") << QStringLiteral("11:00:00") << noon;
        QTest::newRow("13:59") << QStringLiteral("13:59:59") << noon;
        QTest::newRow("14:00") << QStringLiteral("14:00:00") << afternoon;
        QTest::newRow("17:59") << QStringLiteral("17:59:59") << afternoon;
        QTest::newRow("18:00") << QStringLiteral("18:00:00") << evening;
        QTest::newRow("23:59") << QStringLiteral("23:59:59") << evening;
    }
    void greetingByHour()
    {
        QFETCH(QString, time);
        QFETCH(QString, greeting);
        // Read in a zone far from UTC, so a UTC hour would give the wrong greeting.
        FixedClock clock = clockAt("2025-03-05T12:00:00", "America/New_York");
        // Replaces the noon the clock was made with, in the clock's own zone. For the row "06:00"
        // that is 11:00 UTC, so reading the UTC hour would give the noon greeting instead of the
        // morning one.
        clock.setLocal(QStringLiteral("2025-03-05T") + time);
        QCOMPARE(DateKeys::greeting(clock), greeting);
    }
};

QTEST_GUILESS_MAIN(TestDateKeys)
#include "tst_datekeys.moc"
