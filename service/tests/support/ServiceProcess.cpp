/*
 * Runs the service binary as a child process and lets a test drive it over HTTP, look into its
 * database and outbox, and shift its clock. start() builds the arguments and learns the port from
 * the service's standard error; call() and the helpers built on it send their requests there.
 * Database access goes to PostgreSQL when a database URL was given, otherwise to the SQLite file
 * in the data folder. TestDatabase provides such a URL and drops the database in its destructor,
 * so it has to outlive the process that uses it.
 */
#include "ServiceProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <csignal>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <sys/resource.h>

namespace engine {

bool postgres()
{
    // Any other value, or none, means SQLite.
    return qEnvironmentVariable("AURELO_TEST_ENGINE") == QLatin1String("postgres");
}

QString clusterAddress(QString *why)
{
    const QString address = qEnvironmentVariable("AURELO_TEST_POSTGRES");
    if (address.isEmpty())
        *why = QStringLiteral("no PostgreSQL cluster: AURELO_TEST_POSTGRES is not set");
    return address;
}

} // namespace engine

namespace {

bool runPostgres(const QString &url, const QByteArray &sql, QString *problem)
{
    // A failed connection still yields an object that holds the error text and must be released
    // with PQfinish().
    PGconn *conn = PQconnectdb(url.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        *problem = QString::fromUtf8(PQerrorMessage(conn));
        PQfinish(conn);
        return false;
    }
    PGresult *result = PQexec(conn, sql.constData());
    // Only statements that return no rows count as a success; a SELECT ends in PGRES_TUPLES_OK and
    // would be reported as a failure.
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok)
        *problem = QString::fromUtf8(PQresultErrorMessage(result));
    PQclear(result);
    PQfinish(conn);
    return ok;
}

// The first column of the first row as a number; -1 when the query fails.
int countPostgres(const QString &url, const QByteArray &sql)
{
    PGconn *conn = PQconnectdb(url.toUtf8().constData());
    int count = -1;
    if (PQstatus(conn) == CONNECTION_OK) {
        PGresult *result = PQexec(conn, sql.constData());
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0)
            count = QByteArray(PQgetvalue(result, 0, 0)).toInt();
        PQclear(result);
    }
    PQfinish(conn);
    return count;
}

int countSqlite(const QString &file, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    int count = -1;
    // The chain stops at the first step that fails and leaves the count at -1. The timeout lets a
    // query wait up to 5 seconds for a lock the running service holds.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    // Both calls accept null, and a handle must be closed even after a failed open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

bool runSql(const QString &cluster, const QByteArray &sql, QString *problem)
{
    // Creating and dropping need a connection to some other database: the new one does not exist
    // yet, and PostgreSQL refuses to drop the one a session is connected to.
    return runPostgres(cluster + QStringLiteral(" dbname=postgres"), sql, problem);
}

bool runSqlite(const QString &file, const QByteArray &sql, QString *problem)
{
    sqlite3 *db = nullptr;
    char *error = nullptr;
    const bool ok = sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                                    nullptr) == SQLITE_OK &&
                    sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
                    sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    // `error` is set only by sqlite3_exec(); for the earlier steps the text comes from the handle,
    // so it has to be copied before the handle is closed.
    if (!ok)
        *problem = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

qint64 numberFromPostgres(const QString &url, const QByteArray &sql)
{
    PGconn *conn = PQconnectdb(url.toUtf8().constData());
    qint64 number = -1;
    if (PQstatus(conn) == CONNECTION_OK) {
        PGresult *result = PQexec(conn, sql.constData());
        // The value arrives as text. NULL, or text that is no 64-bit integer, turns into 0, unlike
        // the -1 of a failed query.
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0)
            number = QByteArray(PQgetvalue(result, 0, 0)).toLongLong();
        PQclear(result);
    }
    PQfinish(conn);
    return number;
}

qint64 numberFromSqlite(const QString &file, const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    qint64 number = -1;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        number = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return number;
}

} // namespace

TestDatabase::TestDatabase()
{
    // On SQLite the defaults stay: ok() is true and url() empty, which makes ServiceProcess use
    // its own file.
    if (!engine::postgres())
        return;
    m_cluster = engine::clusterAddress(&m_problem);
    if (m_cluster.isEmpty()) {
        m_ok = false;
        return;
    }
    // The random number is written in hexadecimal, so 255 would give aurelo_test_ff. Lower-case
    // letters, digits and underscores need no quoting in the SQL.
    m_name = QStringLiteral("aurelo_test_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
    m_ok = runSql(m_cluster, "CREATE DATABASE " + m_name.toUtf8(), &m_problem);
    m_url = m_cluster + QStringLiteral(" dbname=") + m_name;
}

TestDatabase::~TestDatabase()
{
    // The name is set before the database is created, so IF EXISTS covers a failed creation. FORCE
    // ends sessions still open, which would otherwise block the drop.
    if (!m_name.isEmpty()) {
        QString ignored;
        runSql(m_cluster, "DROP DATABASE IF EXISTS " + m_name.toUtf8() + " WITH (FORCE)", &ignored);
    }
}

ServiceProcess::ServiceProcess(QString databaseUrl, QStringList extraArguments)
    : m_databaseUrl(std::move(databaseUrl))
    , m_extra(std::move(extraArguments))
{
    // waitForReadyRead() watches the read channel alone, so start() and latestOutput() depend on
    // the choice made here.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The service speaks on standard error only.
    m_process.setReadChannel(QProcess::StandardError);
}

ServiceProcess::~ServiceProcess()
{
    // The wait lets the process end before m_dir, destroyed after this body, removes the folder it
    // writes to.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

bool ServiceProcess::start()
{
    // Port 0 lets the system pick a free one, which start() then reads from the output.
    QStringList arguments = {QStringLiteral("--listen"),
                             QStringLiteral("127.0.0.1:0"),
                             QStringLiteral("--data-dir"),
                             m_dir.filePath(QStringLiteral("data")),
                             QStringLiteral("--clock-offset-file"),
                             m_dir.filePath(QStringLiteral("clock-offset")),
                             QStringLiteral("--password-cost"),
                             QStringLiteral("1:8"),
                             QStringLiteral("--threads"),
                             QStringLiteral("4")};
    if (m_trustForwardedFor)
        arguments << QStringLiteral("--trust-forwarded-for");
    if (!m_databaseUrl.isEmpty())
        arguments << QStringLiteral("--database") << m_databaseUrl;
    arguments << m_extra;
    if (m_descriptorLimit > 0 || m_diskMayFill) {
        const rlim_t descriptors = rlim_t(m_descriptorLimit);
        const bool diskMayFill = m_diskMayFill;
        // This runs in the child between fork and exec, so it may make only async-signal-safe
        // calls; the values are captured by copy beforehand. Resource limits and ignored signals
        // both survive the exec and thus reach the service.
        m_process.setChildProcessModifier([descriptors, diskMayFill] {
            if (descriptors > 0) {
                const rlimit files{descriptors, descriptors};
                ::setrlimit(RLIMIT_NOFILE, &files);
            }
            if (diskMayFill)
                ::signal(SIGXFSZ, SIG_IGN);
        });
    }
    m_process.start(QStringLiteral(AURELO_SERVICE_BINARY), arguments);
    if (!m_process.waitForStarted(10000))
        return false;
    static const QRegularExpression listening(
        QStringLiteral("listening on https?://127\\.0\\.0\\.1:(\\d+)/api"));
    // Started again after terminate(), the earlier run's words stay before these.
    const qsizetype from = m_output.size();
    for (;;) {
        // Each round searches all of this run's text again, so a line that arrives in two pieces
        // is still found.
        const QRegularExpressionMatch match = listening.match(m_output, from);
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return true;
        }
        // The 20 seconds bound each silence, not the whole start. On failure the remaining output
        // is collected, so output() can show the reason.
        if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(20000)) {
            m_output += QString::fromUtf8(m_process.readAllStandardError());
            return false;
        }
        m_output += QString::fromUtf8(m_process.readAllStandardError());
    }
}

HttpAnswer ServiceProcess::call(const QByteArray &method, const QByteArray &path,
                                const QByteArray &body, const QString &token,
                                const QByteArray &client)
{
    // Drained at every call, so the service never blocks on a full pipe.
    m_output += QString::fromUtf8(m_process.readAllStandardError());
    // "/auth/register" goes out as "/api/auth/register". The client header is sent after
    // trustNoProxy() too; that call changes only the service's arguments.
    return exchange(m_port,
                    httpRequest(method, "/api" + path, body, token, {{"X-Forwarded-For", client}}));
}

bool ServiceProcess::fillDisk()
{
    // SQLite appends every write to its log until a checkpoint, far off here: the log's end is
    // the limit.
    const qint64 largest =
        QFileInfo(m_dir.filePath(QStringLiteral("data/aurelo.sqlite3-wal"))).size();
    // With a log of 41200 bytes the service can still rewrite what lies below that offset but
    // append nothing to the log. The hard limit is lowered as well, so an unprivileged process
    // cannot raise it again.
    const rlimit size{rlim_t(largest), rlim_t(largest)};
    // Without allowDiskToFill() the limit is not touched, since the signal would then end the
    // service at its first write past it.
    return m_diskMayFill &&
           ::prlimit(pid_t(m_process.processId()), RLIMIT_FSIZE, &size, nullptr) == 0;
}

QString ServiceProcess::latestOutput()
{
    // Lines come at once after the request that wrote them; a short quiet ends the read.
    while (m_process.waitForReadyRead(100))
        m_output += QString::fromUtf8(m_process.readAllStandardError());
    // Bytes buffered before the loop raise no new readiness, so this last read is what collects
    // them.
    m_output += QString::fromUtf8(m_process.readAllStandardError());
    return m_output;
}

HttpAnswer ServiceProcess::post(const QByteArray &path, const QJsonObject &body,
                                const QString &token, const QByteArray &client)
{
    return call("POST", path, QJsonDocument(body).toJson(QJsonDocument::Compact), token, client);
}

int ServiceProcess::queuedMails() const
{
    const QByteArray sql = "SELECT COUNT(*) FROM mail_queue";
    if (!m_databaseUrl.isEmpty())
        return countPostgres(m_databaseUrl, sql);
    return countSqlite(m_dir.filePath(QStringLiteral("data/aurelo.sqlite3")), sql);
}

bool ServiceProcess::waitForMailQueue(std::chrono::milliseconds limit) const
{
    QDeadlineTimer deadline(limit);
    for (;;) {
        // An unreadable database counts as -1, not 0, so the wait goes on until the limit. The
        // queue is looked at before the deadline, so even a limit of 0 checks once.
        if (queuedMails() == 0)
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
}

QString ServiceProcess::latestCode(const QString &email) const
{
    // The result is not used: after a timeout the outbox is searched as it stands.
    waitForMailQueue();
    const QDir outbox(m_dir.filePath(QStringLiteral("data/outbox")));
    const QStringList names = outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
    static const QRegularExpression code(QStringLiteral("验证码是 (\\d{6})"));
    // Walking backwards takes the last name first, so "newest" rests on the file names sorting by
    // time.
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        QFile file(outbox.filePath(names[i]));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        // The angle brackets make the whole address match, not the tail of a longer one.
        if (!text.contains(QStringLiteral("To: <") + email + u'>'))
            continue;
        // The newest mail to the address decides: if it holds no code the result is empty, and
        // older mails are not tried.
        return code.match(text).captured(1);
    }
    return {};
}

int ServiceProcess::mailCount(const QString &email) const
{
    waitForMailQueue();
    const QDir outbox(m_dir.filePath(QStringLiteral("data/outbox")));
    int count = 0;
    for (const QString &name : outbox.entryList({QStringLiteral("*.eml")}, QDir::Files)) {
        QFile file(outbox.filePath(name));
        if (file.open(QIODevice::ReadOnly) &&
            QString::fromUtf8(file.readAll()).contains(QStringLiteral("To: <") + email + u'>'))
            ++count;
    }
    return count;
}

bool ServiceProcess::runSql(const QByteArray &sql, QString *problem) const
{
    // A failed statement leaves its text in `problem`, which must not be null; on success it is
    // left as it was.
    if (!m_databaseUrl.isEmpty())
        return runPostgres(m_databaseUrl, sql, problem);
    return runSqlite(m_dir.filePath(QStringLiteral("data/aurelo.sqlite3")), sql, problem);
}

qint64 ServiceProcess::queryNumber(const QByteArray &sql) const
{
    if (!m_databaseUrl.isEmpty())
        return numberFromPostgres(m_databaseUrl, sql);
    return numberFromSqlite(m_dir.filePath(QStringLiteral("data/aurelo.sqlite3")), sql);
}

void ServiceProcess::advanceClock(std::chrono::milliseconds by)
{
    // Offsets add up: 1000 and then 500 write 1500, and a negative value moves back. The sum
    // outlasts terminate(), so a restarted service is given the same offset file.
    m_offsetMs += by.count();
    QFile file(m_dir.filePath(QStringLiteral("clock-offset")));
    // Truncating matters when the new number is shorter: 900 written over 1500 would otherwise
    // read 9000.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(m_offsetMs));
}

int ServiceProcess::terminate()
{
    ::kill(pid_t(m_process.processId()), SIGTERM);
    // After a timeout the process is still running; the destructor then kills it.
    if (!m_process.waitForFinished(30000))
        return -1;
    // Collects the last words written during shutdown, which output() would otherwise lack.
    m_output += QString::fromUtf8(m_process.readAllStandardError());
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

HttpAnswer ServiceProcess::registerAccount(const QString &email, const QString &password,
                                           const QByteArray &client)
{
    // This answer is dropped. If no mail went out, latestCode() yields an empty code and the
    // failure shows in the answer to the second request.
    post("/auth/register/send-code", {{QStringLiteral("email"), email}}, {}, client);
    return post("/auth/register",
                {{QStringLiteral("email"), email},
                 {QStringLiteral("password"), password},
                 {QStringLiteral("code"), latestCode(email)}},
                {}, client);
}

QString ServiceProcess::accessToken(const HttpAnswer &signedIn)
{
    // A missing level reads as an empty object, so a failed sign-in gives an empty token rather
    // than an error.
    return signedIn.data()[QLatin1String("tokens")]
        .toObject()[QLatin1String("accessToken")]
        .toString();
}

QString ServiceProcess::refreshToken(const HttpAnswer &signedIn)
{
    return signedIn.data()[QLatin1String("tokens")]
        .toObject()[QLatin1String("refreshToken")]
        .toString();
}
