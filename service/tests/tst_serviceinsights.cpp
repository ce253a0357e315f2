// Insights from the synced journal: the built-in writer's texts for a fixture journal (one golden
// text per period), the period's label and day count in the service's time zone, and the kind
// text for a period without entries.
#include "ServiceProcess.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

namespace {

// At this instant it is 20 December in both Shanghai and UTC, so tests that start here get the
// same local day from either zone. Only the tests about zones use another instant.
const char *const fixtureNow = "2025-12-20T04:00:00Z"; // noon in Asia/Shanghai

// A file that cannot be opened reads as an empty array, just like an empty file, so a wrong name
// shows up only in what the service answers to the empty body.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(AURELO_SERVICE_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares with data/golden/<name>; on a mismatch writes <name>.actual beside it.
bool matchesGolden(const QString &actual, const char *name, QString *why)
{
    const QString path = QStringLiteral(AURELO_SERVICE_TEST_DATA "/golden/") + QLatin1String(name);
    QFile file(path);
    // The golden text is trimmed but the actual text is not. A golden file may therefore end in a
    // newline, while stray space around the service's own text counts as a difference. A missing
    // golden file reads as an empty string, so a first run with a new name fails and leaves its
    // .actual file.
    const QString expected =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    if (expected == actual)
        return true;
    QFile out(path + QStringLiteral(".actual"));
    // The added newline is trimmed away on reading, so the .actual file can replace the golden one
    // as it is.
    if (out.open(QIODevice::WriteOnly))
        out.write(actual.toUtf8() + '\n');
    *why =
        QStringLiteral("golden %1 differs\nexpected: %2\nactual:   %3").arg(path, expected, actual);
    return false;
}

} // namespace

// Each test runs against its own database and its own service process. init() makes the database,
// the test calls startAt() to launch the service at a chosen time and register alice, then it
// pushes entries with her token and asks for an insight. startAt() has to come first, because
// m_service and m_alice are not set for the test before it.
class TestServiceInsights : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ServiceProcess> m_service;
    // Alice's access token, not her address. startAt() fills it anew for each service.
    QString m_alice;

    // False means that the service did not start or that the registration gave no token. Callers
    // check it with the service's output as the message, since the reason can be found only there.
    bool startAt(const char *utc, QStringList extra = {})
    {
        m_service = std::make_unique<ServiceProcess>(m_database->url(), std::move(extra));
        if (!m_service->start())
            return false;
        // The clock is moved by a distance, not set to a time, so the distance is taken from the
        // real time now. It is negative once the target has passed: run at 2025-12-21T04:00:00Z,
        // fixtureNow gives -86400000 ms.
        const qint64 target =
            QDateTime::fromString(QLatin1String(utc), Qt::ISODate).toMSecsSinceEpoch();
        m_service->advanceClock(
            std::chrono::milliseconds(target - QDateTime::currentMSecsSinceEpoch()));
        // Registering after the clock has moved means that the account and its token are made
        // under the shifted time.
        m_alice = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("alice@example.com"), QStringLiteral("password-a")));
        return !m_alice.isEmpty();
    }

    // Sends an empty JSON object, so neither a zone nor a day is named and the service's own zone
    // and today decide the period.
    QJsonObject insight(const char *period, const QString &token)
    {
        const HttpAnswer answer =
            m_service->call("POST", QByteArray("/insights/generate?period=") + period, "{}", token);
        // QVERIFY2 returns without a value when it fails, which would not compile in a function
        // that returns an object. Inside the lambda it leaves only the lambda: the test is marked
        // as failed, but the caller still goes on with the answer's data.
        [&] { QVERIFY2(answer.status == 200, answer.body.constData()); }();
        return answer.data();
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() before every data row too, so entries pushed by one row are never
        // counted in the next.
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
    }

    void cleanup()
    {
        // The service goes before the database it was started on, so it is never left running
        // against one that is already gone.
        m_service.reset();
        m_database.reset();
    }

    void theBuiltInWriterStatesThePeriodsFacts_data()
    {
        QTest::addColumn<QByteArray>("period");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("days");
        // The days are those with an entry, not the length of the period. The periods nest here: 6
        // days fall in the week, 6 more elsewhere in December make 12, and 4 in other months of
        // 2025 make 16.
        QTest::newRow("week") << QByteArray("week") << QStringLiteral("12月14日 – 12月20日") << 6;
        QTest::newRow("month") << QByteArray("month") << QStringLiteral("2025年12月") << 12;
        QTest::newRow("year") << QByteArray("year") << QStringLiteral("2025年") << 16;
    }
    void theBuiltInWriterStatesThePeriodsFacts()
    {
        QFETCH(QByteArray, period);
        QFETCH(QString, label);
        QFETCH(int, days);
        QVERIFY2(startAt(fixtureNow), qPrintable(m_service->output()));
        QCOMPARE(
            m_service->call("POST", "/sync/push", fixture("insight-journal.json"), m_alice).status,
            200);
        const QJsonObject record = insight(period.constData(), m_alice);
        QCOMPARE(record[QLatin1String("source")].toString(), QStringLiteral("summary"));
        QCOMPARE(record[QLatin1String("periodLabel")].toString(), label);
        QCOMPARE(record[QLatin1String("recordedDays")].toInt(), days);
        const QDateTime generated = QDateTime::fromString(
            record[QLatin1String("generatedAt")].toString(), Qt::ISODateWithMs);
        // Checked on the text, because a time with another offset could name the same instant and
        // pass the comparison below.
        QVERIFY(record[QLatin1String("generatedAt")].toString().endsWith(u'Z'));
        // The service's clock runs on after startAt(), so the time may be a little past
        // fixtureNow. The real time would be far off, which shows that the shifted clock is the
        // one used.
        QVERIFY(qAbs(generated.secsTo(
                    QDateTime::fromString(QLatin1String(fixtureNow), Qt::ISODate))) < 60);
        QString why;
        QVERIFY2(matchesGolden(record[QLatin1String("insight")].toString(),
                               QByteArray(QByteArray("insight-") + period + ".txt").constData(),
                               &why),
                 qPrintable(why));
        // Notes are the user's own words; an insight states facts, never quotes them.
        QVERIFY(!record[QLatin1String("insight")].toString().contains(QStringLiteral("加班")));
    }

    void aPeriodWithoutEntriesSaysSoKindly()
    {
        // The entry pushed next is from 18 December 2024. Its day and month lie inside the current
        // week, so a count that ignored the year would find it in all three periods.
        QVERIFY2(startAt(fixtureNow), qPrintable(m_service->output()));
        // Only last year's days: this year's periods are empty.
        QCOMPARE(m_service
                     ->call("POST", "/sync/push",
                            R"({"entries":[{"entryDate":"2024-12-18","score":6,"tagNames":[]}]})",
                            m_alice)
                     .status,
                 200);
        for (const char *period : {"week", "month", "year"}) {
            const QJsonObject record = insight(period, m_alice);
            QCOMPARE(record[QLatin1String("recordedDays")].toInt(), 0);
            QString why;
            QVERIFY2(
                matchesGolden(
                    record[QLatin1String("insight")].toString(),
                    qPrintable(QStringLiteral("insight-empty-%1.txt").arg(QLatin1String(period))),
                    &why),
                qPrintable(why));
        }
    }

    void anotherAccountsJournalIsNotCounted()
    {
        QVERIFY2(startAt(fixtureNow), qPrintable(m_service->output()));
        m_service->call("POST", "/sync/push", fixture("insight-journal.json"), m_alice);
        const QString bob = ServiceProcess::accessToken(m_service->registerAccount(
            QStringLiteral("bob@example.com"), QStringLiteral("password-b"), "10.0.0.2"));
        // The year is the widest period and holds all 16 days that alice would get, so a leak from
        // her journal could not hide outside the span.
        QCOMPARE(insight("year", bob)[QLatin1String("recordedDays")].toInt(), 0);
    }

    // 2025-12-20T17:00Z is already the 21st in Shanghai, still the 20th in UTC.
    void theWeekEndsOnTheServicesLocalToday_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("label");
        // At 17:00 UTC it is 01:00 on the 21st in Shanghai, and the week is that day and the six
        // before it: 21 - 6 = 15. The journal stays empty, as the label does not depend on
        // entries.
        QTest::newRow("default zone") << QStringList() << QStringLiteral("12月15日 – 12月21日");
        QTest::newRow("UTC") << QStringList{QStringLiteral("--time-zone"), QStringLiteral("UTC")}
                             << QStringLiteral("12月14日 – 12月20日");
    }
    void theWeekEndsOnTheServicesLocalToday()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, label);
        QVERIFY2(startAt("2025-12-20T17:00:00Z", arguments), qPrintable(m_service->output()));
        QCOMPARE(insight("week", m_alice)[QLatin1String("periodLabel")].toString(), label);
    }

    // The client's zone, when it names one the service knows, decides the period: at 17:00 UTC
    // on 20 December it is the 21st in Shanghai and still the morning of the 20th in Los
    // Angeles, so the week holds other days.
    void theClientsZoneCutsThePeriod_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("days");
        const QStringList utc{QStringLiteral("--time-zone"), QStringLiteral("UTC")};
        const QString shanghaiWeek = QStringLiteral("12月15日 – 12月21日");
        const QString losAngelesWeek = QStringLiteral("12月14日 – 12月20日");
        // Entries are pushed for 13, 14 and 20 December. The Los Angeles week, 14 to 20, holds two
        // of them; the Shanghai week, 15 to 21, holds only the 20th. The 13th is outside both and
        // guards the first day of the span.
        QTest::newRow("Los Angeles on a Shanghai service")
            << QStringList() << QByteArray(R"({"timeZone":"America/Los_Angeles"})")
            << losAngelesWeek << 2;
        QTest::newRow("Shanghai on a UTC service")
            << utc << QByteArray(R"({"timeZone":"Asia/Shanghai"})") << shanghaiWeek << 1;
        QTest::newRow("no zone: the service's")
            << QStringList() << QByteArray("{}") << shanghaiWeek << 1;
        QTest::newRow("no body: the service's")
            << QStringList() << QByteArray() << shanghaiWeek << 1;
        // A zone the service does not know is no error: the answer is still 200, with the period
        // cut in the service's zone. The rows below expect the same for a path and for an empty
        // name.
        QTest::newRow("an unknown zone: the service's")
            << QStringList() << QByteArray(R"({"timeZone":"Mars/Olympus_Mons"})") << shanghaiWeek
            << 1;
        QTest::newRow("a path: the service's")
            << QStringList() << QByteArray(R"({"timeZone":"../../etc/passwd"})") << shanghaiWeek
            << 1;
        QTest::newRow("an empty name: the service's")
            << QStringList() << QByteArray(R"({"timeZone":""})") << shanghaiWeek << 1;
    }
    void theClientsZoneCutsThePeriod()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, body);
        QVERIFY2(startAt("2025-12-20T17:00:00Z", arguments), qPrintable(m_service->output()));
        QCOMPARE(m_service
                     ->call("POST", "/sync/push",
                            R"({"entries":[{"entryDate":"2025-12-13","score":5,"tagNames":[]},)"
                            R"({"entryDate":"2025-12-14","score":6,"tagNames":[]},)"
                            R"({"entryDate":"2025-12-20","score":7,"tagNames":[]}]})",
                            m_alice)
                     .status,
                 200);
        const HttpAnswer answer =
            m_service->call("POST", "/insights/generate?period=week", body, m_alice);
        QVERIFY2(answer.status == 200, answer.body.constData());
        // QTEST compares with the named column of the current row, so label and days need no
        // QFETCH.
        QTEST(answer.data()[QLatin1String("periodLabel")].toString(), "label");
        QTEST(answer.data()[QLatin1String("recordedDays")].toInt(), "days");
    }

    // A shown day asks for the span holding it, counted as of today: a week across a month's
    // end, a leap February, the year before; the current span when the day is today.
    void theShownDayPicksTheSpan_data()
    {
        QTest::addColumn<QByteArray>("period");
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("days");
        // The week ends on the shown day: six days back from 2 December is 26 November. Both edge
        // days have entries and count, while the entry on 3 December is one day too late.
        QTest::newRow("week across November's end")
            << QByteArray("week") << QByteArray("2025-12-02")
            << QStringLiteral("11月26日 – 12月2日") << QStringLiteral("2025-11-26") << 2;
        // The month runs past the shown day, 10 February, to its own end: the entries on the 1st
        // and the 29th count, the one on 1 March does not. In the next row all three fall in 2024.
        QTest::newRow("leap February")
            << QByteArray("month") << QByteArray("2024-02-10") << QStringLiteral("2024年2月")
            << QStringLiteral("2024-02-01") << 2;
        QTest::newRow("the year before")
            << QByteArray("year") << QByteArray("2024-06-01") << QStringLiteral("2024年")
            << QStringLiteral("2024-01-01") << 3;
        QTest::newRow("today is the current week")
            << QByteArray("week") << QByteArray("2025-12-20")
            << QStringLiteral("12月14日 – 12月20日") << QStringLiteral("2025-12-14") << 1;
    }
    void theShownDayPicksTheSpan()
    {
        QFETCH(QByteArray, period);
        QFETCH(QByteArray, date);
        QVERIFY2(startAt(fixtureNow), qPrintable(m_service->output()));
        QCOMPARE(m_service
                     ->call("POST", "/sync/push",
                            R"({"entries":[{"entryDate":"2024-02-01","score":3,"tagNames":[]},)"
                            R"({"entryDate":"2024-02-29","score":8,"tagNames":[]},)"
                            R"({"entryDate":"2024-03-01","score":6,"tagNames":[]},)"
                            R"({"entryDate":"2025-11-26","score":5,"tagNames":[]},)"
                            R"({"entryDate":"2025-12-02","score":7,"tagNames":[]},)"
                            R"({"entryDate":"2025-12-03","score":9,"tagNames":[]},)"
                            R"({"entryDate":"2025-12-20","score":4,"tagNames":[]}]})",
                            m_alice)
                     .status,
                 200);
        // The raw strings close around the date, so the first row sends
        // {"timeZone":"Asia/Shanghai","date":"2025-12-02"}.
        const HttpAnswer answer =
            m_service->call("POST", "/insights/generate?period=" + period,
                            R"({"timeZone":"Asia/Shanghai","date":")" + date + R"("})", m_alice);
        QVERIFY2(answer.status == 200, answer.body.constData());
        QTEST(answer.data()[QLatin1String("periodLabel")].toString(), "label");
        // The week's label carries no year, so the first day is also compared as a full date.
        QTEST(answer.data()[QLatin1String("startDate")].toString(), "first");
        QTEST(answer.data()[QLatin1String("recordedDays")].toInt(), "days");
    }

    void aShownDayThatIsNoDayOrLaterIsRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The test asks for the month, and 21 December lies in the current one, yet a day after
        // today is refused even when its span has begun.
        QTest::newRow("tomorrow") << QByteArray(R"({"date":"2025-12-21"})");
        QTest::newRow("no such day") << QByteArray(R"({"date":"2025-02-29"})");
        // A real day in the past, so only the slashes can be the reason for the refusal.
        QTest::newRow("another form") << QByteArray(R"({"date":"2025/12/01"})");
        QTest::newRow("not a text") << QByteArray(R"({"date":20251201})");
    }
    void aShownDayThatIsNoDayOrLaterIsRefused()
    {
        QFETCH(QByteArray, body);
        QVERIFY2(startAt(fixtureNow), qPrintable(m_service->output()));
        // Unlike an unknown zone, a bad date has no fallback to today.
        QCOMPARE(m_service->call("POST", "/insights/generate?period=month", body, m_alice).status,
                 400);
    }

    void anUnknownPeriodOrNoTokenIsRefused()
    {
        QVERIFY2(startAt(fixtureNow), qPrintable(m_service->output()));
        QCOMPARE(m_service->call("POST", "/insights/generate?period=day", "{}", m_alice).status,
                 400);
        // Leaving the period out is refused like an unknown one; there is no default. Both calls
        // carry a valid token, and the last one names a valid period, so each refusal has a single
        // cause.
        QCOMPARE(m_service->call("POST", "/insights/generate", "{}", m_alice).status, 400);
        QCOMPARE(m_service->call("POST", "/insights/generate?period=week", "{}").status, 401);
    }
};

QTEST_GUILESS_MAIN(TestServiceInsights)
#include "tst_serviceinsights.moc"
