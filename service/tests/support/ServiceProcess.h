#pragma once

#include "HttpExchange.h"

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

// Which storage this run of a test uses: AURELO_TEST_ENGINE is "sqlite" or "postgres".
namespace engine {
bool postgres();
// For PostgreSQL: the cluster named by AURELO_TEST_POSTGRES (a libpq connection string without
// dbname). Empty with `why` set when there is none.
QString clusterAddress(QString *why);
} // namespace engine

// A database of its own on the test cluster, dropped at the end; or nothing on SQLite.
class TestDatabase
{
public:
    TestDatabase(); // creates one when the engine is PostgreSQL
    ~TestDatabase();
    [[nodiscard]] QString url() const { return m_url; } // empty on SQLite
    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] QString problem() const { return m_problem; }

private:
    QString m_cluster;
    QString m_name;
    QString m_url;
    QString m_problem;
    bool m_ok = true;
};

// The real aurelo-service on 127.0.0.1 at a port it picks, with a data folder of its own.
class ServiceProcess
{
public:
    // `databaseUrl` empty: SQLite in the data folder. The clock offset file is always given, so
    // tests can move time; the client's address comes from X-Forwarded-For.
    explicit ServiceProcess(QString databaseUrl = {}, QStringList extraArguments = {});
    ~ServiceProcess();

    // Before start(): the connection's own address is the client's (no --trust-forwarded-for).
    void trustNoProxy() { m_trustForwardedFor = false; }
    // Before start(): the service may hold at most `count` descriptors (soft and hard limit).
    void limitDescriptors(int count) { m_descriptorLimit = count; }
    // Before start(): the service will have its files' size limited (see fillDisk()).
    void allowDiskToFill() { m_diskMayFill = true; }
    // From now on no file of the running service may grow past its present end, as on a full
    // disk: such writes fail (the signal that would end the process is ignored). False when the
    // limit cannot be set.
    bool fillDisk();

    // Also again after terminate(), on the same data folder and database.
    bool start();
    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] qint64 pid() const { return m_process.processId(); }
    [[nodiscard]] QString dataDir() const { return m_dir.path(); }
    [[nodiscard]] QString output() const { return m_output; }
    // The output with what the service wrote up to now, read off its pipe first.
    QString latestOutput();

    HttpAnswer call(const QByteArray &method, const QByteArray &path, const QByteArray &body,
                    const QString &token = {}, const QByteArray &client = "10.0.0.1");
    HttpAnswer post(const QByteArray &path, const QJsonObject &body, const QString &token = {},
                    const QByteArray &client = "10.0.0.1");

    // The code of the newest mail in the outbox sent to `email`; empty when there is none. Both
    // first wait a while for the service's mail queue to empty.
    [[nodiscard]] QString latestCode(const QString &email) const;
    [[nodiscard]] int mailCount(const QString &email) const;
    // Mails still queued in the service's database; -1 when it cannot be read.
    [[nodiscard]] int queuedMails() const;
    // Waits at most `limit` for the mail queue to empty; false when it did not.
    bool waitForMailQueue(std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Runs one statement on the service's own database, for states no request can make (rows
    // as an older version stored them). False with `problem` set when it fails.
    bool runSql(const QByteArray &sql, QString *problem) const;
    // The first column of the first row of a query on the service's database; -1 when it fails.
    qint64 queryNumber(const QByteArray &sql) const;
    // Moves the service's clock; it reads the offset at every request.
    void advanceClock(std::chrono::milliseconds by);
    // SIGTERM; the exit code, or -1 when it did not exit normally.
    int terminate();

    // The shortest useful flows, for tests whose subject is something else.
    // Registers `email` with `password`; yields the answer of /auth/register.
    HttpAnswer registerAccount(const QString &email, const QString &password,
                               const QByteArray &client = "10.0.0.1");
    static QString accessToken(const HttpAnswer &signedIn);
    static QString refreshToken(const HttpAnswer &signedIn);

private:
    QString m_databaseUrl;
    QStringList m_extra;
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_output;
    quint16 m_port = 0;
    qint64 m_offsetMs = 0;
    bool m_trustForwardedFor = true;
    int m_descriptorLimit = 0; // 0: inherited
    bool m_diskMayFill = false;
};

// PostgreSQL runs must not skip where scripts/test provides a cluster.
inline bool postgresRequired()
{
    return qEnvironmentVariable("AURELO_REQUIRE_POSTGRES") == QLatin1String("1");
}

// In a test's init(): a database for this engine, or a skip (a failure when PostgreSQL is
// required).
#define AURELO_REQUIRE_DATABASE(database)                                                          \
    do {                                                                                           \
        if (!(database).ok()) {                                                                    \
            if (postgresRequired())                                                                \
                QFAIL(qPrintable((database).problem()));                                           \
            QSKIP(qPrintable((database).problem()));                                               \
        }                                                                                          \
    } while (false)
