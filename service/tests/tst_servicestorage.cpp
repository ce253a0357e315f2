// The service's database under faults: a full disk is logged by its own error and shown by the
// health check; on PostgreSQL a statement stuck behind a lock, and a link that stops passing
// bytes, cost a request a bounded wait and a 503, every connection has TCP keep-alives, and the
// service recovers by itself when the link comes back.
#include "FreezingLink.h"
#include "ServiceProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTest>

#include <future>
#include <libpq-fe.h>
#include <vector>

namespace {

constexpr int timeLimitSeconds = 2; // --database-timeout in these tests

struct Timed
{
    HttpAnswer answer;
    qint64 ms = 0;
};

Timed timedCall(quint16 port, const QByteArray &method, const QByteArray &path,
                const QByteArray &body, const QString &token, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    Timed out;
    out.answer = exchangeFrom(QHostAddress(QStringLiteral("127.0.0.1")), port,
                              httpRequest(method, "/api" + path, body, token), waitMs);
    out.ms = timer.elapsed();
    return out;
}

// A push of `count` days with long notes, from `first` on.
QByteArray largePush(int first, int count)
{
    const QByteArray note(19000, 'n');
    QByteArray out = "{\"entries\":[";
    for (int i = 0; i < count; ++i) {
        const QDate day = QDate(2020, 1, 1).addDays(first + i);
        out += (i ? ",{" : "{") + QByteArray("\"entryDate\":\"") +
               day.toString(Qt::ISODate).toLatin1() + "\",\"score\":5,\"note\":\"" + note +
               "\",\"tagNames\":[]}";
    }
    return out + "]}";
}

QJsonObject databaseState(const HttpAnswer &health)
{
    return health.data()[QLatin1String("database")].toObject();
}

// Keep-alive timers of the TCP connections `pid` holds to `port`, in seconds until each fires:
// from /proc/PID/net/tcp, whose "tr:tm->when" is 02:<hex ticks> for a keep-alive timer.
std::vector<double> keepaliveTimers(qint64 pid, quint16 port, int *connections)
{
    QFile table(QStringLiteral("/proc/%1/net/tcp").arg(pid));
    std::vector<double> timers;
    *connections = 0;
    if (!table.open(QIODevice::ReadOnly))
        return timers;
    const QByteArray remote = ":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    table.readLine();
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // sl local remote st queues timer …; 01 is ESTABLISHED.
        if (fields.size() < 6 || !fields[2].endsWith(remote) || fields[3] != "01")
            continue;
        ++*connections;
        const QList<QByteArray> timer = fields[5].split(':');
        if (timer.value(0) == "02")
            timers.push_back(double(timer.value(1).toLongLong(nullptr, 16)) / 100.0);
    }
    return timers;
}

} // namespace

class TestServiceStorage : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<ServiceProcess> m_service;
    QString m_token;

    bool start(ServiceProcess &service)
    {
        if (!service.start())
            return false;
        m_token = ServiceProcess::accessToken(service.registerAccount(
            QStringLiteral("alice@example.com"), QStringLiteral("password-a")));
        return !m_token.isEmpty();
    }

    // Runs SQL on the test's database from here, as an operator would.
    bool onDatabase(const QByteArray &sql)
    {
        QString problem;
        const bool ok = m_service->runSql(sql, &problem);
        if (!ok)
            qWarning().noquote() << problem;
        return ok;
    }

private Q_SLOTS:
    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        AURELO_REQUIRE_DATABASE(*m_database);
    }

    void cleanup()
    {
        m_service.reset();
        m_database.reset();
    }

    // Writes fail as on a full disk: SQLite's files may not grow any more, PostgreSQL's
    // tables answer with the server's own "no space left" error. Every write then answers 503,
    // the log names the write's own error, reads go on, and health answers 503 saying the
    // database is readable but not writable.
    void aFullDiskIsLoggedByItsOwnErrorAndShownByHealth()
    {
        m_service = std::make_unique<ServiceProcess>(m_database->url());
        m_service->allowDiskToFill();
        QVERIFY2(start(*m_service), qPrintable(m_service->output()));
        const HttpAnswer healthy = m_service->call("GET", "/health", {});
        QCOMPARE(healthy.status, 200);
        QCOMPARE(healthy.data()[QLatin1String("status")].toString(), QStringLiteral("ok"));
        QCOMPARE(databaseState(healthy)[QLatin1String("readable")], QJsonValue(true));
        QCOMPARE(databaseState(healthy)[QLatin1String("writable")], QJsonValue(true));
        QCOMPARE(databaseState(healthy)[QLatin1String("engine")].toString(),
                 engine::postgres() ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
        QCOMPARE(m_service->call("POST", "/sync/push", largePush(0, 2), m_token).status, 200);

        if (!engine::postgres()) {
            QVERIFY(m_service->fillDisk());
        } else {
            // Every table refuses a write the way a server out of space does.
            QVERIFY(onDatabase(
                "CREATE FUNCTION full_disk() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "RAISE EXCEPTION 'could not extend file: No space left on device' USING "
                "ERRCODE = 'disk_full'; END $$; "
                "DO $$ DECLARE t text; BEGIN FOR t IN SELECT tablename FROM pg_tables WHERE "
                "schemaname = 'public' LOOP EXECUTE format('CREATE TRIGGER full_disk BEFORE "
                "INSERT OR UPDATE OR DELETE ON %I FOR EACH ROW EXECUTE FUNCTION full_disk()', t); "
                "END LOOP; END $$"));
        }
        QCOMPARE(m_service->call("POST", "/sync/push", largePush(40, 40), m_token).status, 503);
        const HttpAnswer full = m_service->call("GET", "/health", {});
        QCOMPARE(full.status, 503);
        QCOMPARE(full.data()[QLatin1String("status")].toString(), QStringLiteral("degraded"));
        QCOMPARE(databaseState(full)[QLatin1String("readable")], QJsonValue(true));
        QCOMPARE(databaseState(full)[QLatin1String("writable")], QJsonValue(false));
        QCOMPARE(m_service->call("POST", "/sync/pull", "{}", m_token).status, 200);

        const QString log = m_service->latestOutput();
        QVERIFY2(!log.contains(QStringLiteral("cannot rollback")), qPrintable(log));
        const QString cause = engine::postgres() ? QStringLiteral("No space left on device")
                                                 : QStringLiteral("disk I/O error");
        QVERIFY2(log.contains(QStringLiteral("database: ")) && log.contains(cause),
                 qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("health: the database cannot be written")),
                 qPrintable(log));

        if (engine::postgres()) {
            // Space again: health sees it at its next look.
            QVERIFY(onDatabase("DROP FUNCTION full_disk() CASCADE"));
            const HttpAnswer again = m_service->call("GET", "/health", {});
            QCOMPARE(again.status, 200);
            QCOMPARE(databaseState(again)[QLatin1String("writable")], QJsonValue(true));
            QCOMPARE(m_service->call("POST", "/sync/push", largePush(900, 1), m_token).status, 200);
        }
    }

    // A statement waiting on a lock an operator holds ends at the time limit with 503, and the
    // connection stays usable: once the lock is gone the same request goes through.
    void aStatementStuckBehindALockEndsAtTheTimeLimit()
    {
        if (!engine::postgres())
            QSKIP("SQLite has no server to wait on");
        m_service = std::make_unique<ServiceProcess>(
            m_database->url(),
            QStringList{QStringLiteral("--database-timeout"), QString::number(timeLimitSeconds)});
        QVERIFY2(start(*m_service), qPrintable(m_service->output()));
        QCOMPARE(m_service->call("POST", "/sync/push", largePush(0, 1), m_token).status, 200);

        PGconn *holder = PQconnectdb(m_database->url().toUtf8().constData());
        QCOMPARE(PQstatus(holder), CONNECTION_OK);
        PQclear(PQexec(holder, "BEGIN; LOCK TABLE journal_entries IN ACCESS EXCLUSIVE MODE"));
        const Timed stuck =
            timedCall(m_service->port(), "POST", "/sync/pull", "{}", m_token, 20000);
        PQclear(PQexec(holder, "ROLLBACK"));
        PQfinish(holder);
        QCOMPARE(stuck.answer.status, 503);
        QVERIFY2(stuck.ms >= timeLimitSeconds * 1000 - 100 &&
                     stuck.ms < timeLimitSeconds * 1000 + 1500,
                 qPrintable(QString::number(stuck.ms)));
        QCOMPARE(m_service->call("POST", "/sync/pull", "{}", m_token).status, 200);
        QVERIFY2(m_service->latestOutput().contains(QStringLiteral("statement timeout")),
                 qPrintable(m_service->output()));
    }

    // The link to PostgreSQL stops passing bytes, as a stalled network or a frozen host does.
    // Requests under way answer 503 when their time limit passes; later ones answer 503 at once
    // while the link stays down; health says the database cannot be read; and when the link
    // comes back the service serves again without a restart.
    void aFrozenLinkCostsABoundedWaitAndHeals()
    {
        if (!engine::postgres())
            QSKIP("only PostgreSQL is reached over a link");
        QString why;
        FreezingLink link(FreezingLink::socketOf(engine::clusterAddress(&why)));
        QVERIFY(link.listen());
        const QString url =
            m_database->url() + QStringLiteral(" host=127.0.0.1 port=%1").arg(link.port());
        m_service =
            std::make_unique<ServiceProcess>(url, QStringList{QStringLiteral("--database-timeout"),
                                                              QString::number(timeLimitSeconds)});
        QVERIFY2(start(*m_service), qPrintable(m_service->output()));
        const quint16 port = m_service->port();
        QCOMPARE(m_service->call("POST", "/sync/push", largePush(0, 3), m_token).status, 200);

        // Every connection to the database probes a silent link within a minute, not the
        // system's two hours.
        int connections = 0;
        const std::vector<double> timers =
            keepaliveTimers(m_service->pid(), link.port(), &connections);
        QVERIFY(connections >= 1);
        QCOMPARE(int(timers.size()), connections);
        for (const double seconds : timers)
            QVERIFY2(seconds <= 60, qPrintable(QString::number(seconds)));

        link.freeze();
        const auto inParallel = [&](int count) {
            std::vector<std::future<Timed>> calls;
            for (int i = 0; i < count; ++i) {
                calls.push_back(std::async(std::launch::async, [&, i] {
                    if (i % 3 == 0)
                        return timedCall(port, "GET", "/health", {}, {}, 15000);
                    if (i % 3 == 1)
                        return timedCall(port, "POST", "/sync/pull", "{}", m_token, 15000);
                    return timedCall(port, "POST", "/sync/push", largePush(100 + i, 1), m_token,
                                     15000);
                }));
            }
            std::vector<Timed> out;
            for (auto &call : calls)
                out.push_back(call.get());
            return out;
        };
        // A request may wait for a free connection, connect, and wait for its answer: each a
        // time limit at most.
        for (const Timed &t : inParallel(6)) {
            QCOMPARE(t.answer.status, 503);
            QVERIFY2(t.ms < 3 * timeLimitSeconds * 1000 + 1500, qPrintable(QString::number(t.ms)));
        }
        // Known to be down, the link is not waited on again at once.
        int quick = 0;
        for (const Timed &t : inParallel(6)) {
            QCOMPARE(t.answer.status, 503);
            QVERIFY2(t.ms < 3 * timeLimitSeconds * 1000 + 1500, qPrintable(QString::number(t.ms)));
            quick += t.ms < 500 ? 1 : 0;
        }
        QVERIFY2(quick >= 3, qPrintable(QString::number(quick)));
        const HttpAnswer down = m_service->call("GET", "/health", {});
        QCOMPARE(down.status, 503);
        QCOMPARE(databaseState(down)[QLatin1String("readable")], QJsonValue(false));

        link.thaw();
        int status = 0;
        QElapsedTimer healing;
        healing.start();
        while (healing.elapsed() < 15000 && status != 200) {
            status = timedCall(port, "GET", "/health", {}, {}, 10000).answer.status;
            if (status != 200)
                QTest::qWait(200);
        }
        QCOMPARE(status, 200);
        QCOMPARE(m_service->call("POST", "/sync/pull", "{}", m_token).status, 200);
        QCOMPARE(m_service->call("POST", "/sync/push", largePush(500, 1), m_token).status, 200);
    }
};

QTEST_GUILESS_MAIN(TestServiceStorage)
#include "tst_servicestorage.moc"
