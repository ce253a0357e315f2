#include "storage/Database.h"

#include "storage/ConnectionPool.h"

#include <cerrno>
#include <chrono>
#include <libpq-fe.h>
#include <poll.h>
#include <string>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

// The key of the advisory lock that keeps two starting instances from migrating at once.
constexpr const char *migrationLock = "SELECT pg_advisory_xact_lock(87870001)";

// The service's own wait for an answer outlasts the server's statement_timeout by this much: a
// statement the server can still cancel ends with the server's word and keeps its connection,
// and only a link that says nothing at all is given up from this side.
constexpr auto answerGrace = std::chrono::seconds(1);
// After a connection times out or cannot be made, it is not tried again for this long; requests
// that lease it meanwhile answer at once instead of waiting out the same stall.
constexpr auto reconnectPause = std::chrono::seconds(1);
// Migrations at start may take long on a large database: only the advisory lock limits them.
constexpr auto migrationLimit = std::chrono::hours(1);

// TCP keep-alives on every connection (libpq leaves the system's two hours): probes after 15 s
// of silence, every 5 s, three unanswered end it; data unacknowledged for 30 s ends it too.
// Placed before the address, so an address that sets its own wins.
constexpr const char *linkKeys[] = {"keepalives",
                                    "keepalives_idle",
                                    "keepalives_interval",
                                    "keepalives_count",
                                    "tcp_user_timeout",
                                    "dbname",
                                    nullptr};
constexpr const char *linkValues[] = {"1", "15", "5", "3", "30000"};

std::string secondsText(std::chrono::milliseconds limit)
{
    return std::to_string(limit.count() / 1000) + " s";
}

class PostgresConnection final : public SqlConnection
{
public:
    PostgresConnection(std::string url, std::chrono::milliseconds timeout)
        : m_url(std::move(url))
        , m_timeout(timeout)
    { }

    ~PostgresConnection() override { close(); }

    // Before each unit of work: the time its statements must end by. Connects first when the
    // link was lost, unless it failed so recently that trying again now would only wait again.
    void begin(Clock::time_point deadline)
    {
        m_deadline = deadline;
        if (usable())
            return;
        if (Clock::now() < m_retryAfter)
            throw DatabaseError("PostgreSQL is unreachable; trying again shortly");
        connect();
    }

    SqlRows query(std::string_view sql, const std::vector<SqlValue> &params) override
    {
        send(sql, params);
        SqlRows rows;
        collect([&rows](const PGresult *result) { rows = take(result); });
        return rows;
    }

    void each(std::string_view sql, const std::vector<SqlValue> &params,
              const RowVisitor &visit) override
    {
        send(sql, params);
        collect([&visit](const PGresult *result) {
            const int count = PQntuples(result);
            const auto columns = std::size_t(PQnfields(result));
            std::vector<std::optional<std::string_view>> values(columns);
            for (int r = 0; r < count; ++r) {
                for (std::size_t c = 0; c < columns; ++c) {
                    if (PQgetisnull(result, r, int(c)))
                        values[c].reset();
                    else
                        values[c].emplace(PQgetvalue(result, r, int(c)),
                                          std::size_t(PQgetlength(result, r, int(c))));
                }
                visit(SqlRowView(values.data(), columns));
            }
        });
    }

    void script(std::string_view sql) override
    {
        if (!usable())
            throw DatabaseError("PostgreSQL connection lost");
        if (!PQsendQuery(m_conn, std::string(sql).c_str()))
            lost();
        collect();
    }

    [[nodiscard]] bool usable() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }

private:
    // libpq wants each text ended by a NUL: views are copied, owned texts passed as they are.
    void send(std::string_view sql, const std::vector<SqlValue> &params)
    {
        const std::string &name = prepared(sql, int(params.size()));
        std::vector<std::string> texts(params.size());
        std::vector<const char *> values(params.size(), nullptr);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (const auto *number = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*number);
                values[i] = texts[i].c_str();
            } else if (const auto *text = std::get_if<std::string>(&params[i])) {
                values[i] = text->c_str();
            } else if (const auto *view = std::get_if<SqlView>(&params[i])) {
                texts[i] = std::string(view->text);
                values[i] = texts[i].c_str();
            }
        }
        if (!PQsendQueryPrepared(m_conn, name.c_str(), int(params.size()), values.data(), nullptr,
                                 nullptr, 0))
            lost();
    }

    void connect()
    {
        close();
        const auto deadline = std::min(m_deadline, Clock::now() + m_timeout);
        const char *values[] = {linkValues[0], linkValues[1], linkValues[2], linkValues[3],
                                linkValues[4], m_url.c_str(), nullptr};
        m_conn = PQconnectStartParams(linkKeys, values, 1);
        if (!m_conn)
            throw DatabaseError("cannot connect to PostgreSQL: out of memory");
        // As libpq asks: first wait to write, then as each step says.
        PostgresPollingStatusType step = PGRES_POLLING_WRITING;
        while (PQstatus(m_conn) != CONNECTION_BAD && step != PGRES_POLLING_OK &&
               step != PGRES_POLLING_FAILED) {
            if (!ready(step == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline))
                giveUp("PostgreSQL did not take the connection within " + secondsText(m_timeout));
            step = PQconnectPoll(m_conn);
        }
        if (step != PGRES_POLLING_OK || PQstatus(m_conn) != CONNECTION_OK)
            // libpq's message names the server, never the password.
            giveUp(std::string("cannot connect to PostgreSQL: ") + PQerrorMessage(m_conn));
        PQsetnonblocking(m_conn, 1);
        m_statements.clear();
        m_deadline = std::max(m_deadline, Clock::now() + m_timeout);
        script("SET client_min_messages = warning; SET statement_timeout = " +
               std::to_string(m_timeout.count()));
    }

    void close()
    {
        if (m_conn)
            PQfinish(m_conn);
        m_conn = nullptr;
    }

    // The link failed from this side's view: the connection is dropped (the server ends what
    // it ran there when it notices, or at its statement_timeout) and rests a while.
    [[noreturn]] void giveUp(const std::string &why)
    {
        close();
        m_retryAfter = Clock::now() + reconnectPause;
        throw DatabaseError(why);
    }

    // The server closed the link (restarted, the backend ended): the next unit connects again.
    [[noreturn]] void lost()
    {
        const std::string why = m_conn ? PQerrorMessage(m_conn) : "";
        close();
        throw DatabaseError("PostgreSQL connection lost: " + why);
    }

    // Waits until the socket is ready for `events`; false when the deadline passes first.
    bool ready(short events, Clock::time_point deadline)
    {
        if (PQsocket(m_conn) < 0)
            return true; // nothing to wait on: libpq tells what went wrong
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd watched{PQsocket(m_conn), events, 0};
            const int result = ::poll(&watched, 1, int(std::min<long long>(left.count(), 60000)));
            if (result > 0)
                return true;
            if (result < 0 && errno != EINTR)
                return false;
        }
    }

    // Sends what libpq holds, then reads every result of it by the deadline. The first error
    // is the one thrown; `rows` sees each good result before it (a statement has one).
    template <typename Rows> void collect(Rows &&rows)
    {
        const auto timedOut = [this] {
            giveUp("PostgreSQL did not answer within " + secondsText(m_timeout + answerGrace));
        };
        for (int flushed = PQflush(m_conn); flushed != 0; flushed = PQflush(m_conn)) {
            if (flushed < 0)
                lost();
            if (!ready(POLLIN | POLLOUT, m_deadline))
                timedOut();
            if (!PQconsumeInput(m_conn))
                lost();
        }
        std::string error;
        for (;;) {
            while (PQisBusy(m_conn)) {
                if (!ready(POLLIN, m_deadline))
                    timedOut();
                if (!PQconsumeInput(m_conn))
                    lost();
            }
            PGresult *result = PQgetResult(m_conn);
            if (!result)
                break;
            const auto status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                if (error.empty())
                    error = PQresultErrorMessage(result);
            } else if (error.empty()) {
                try {
                    rows(result);
                } catch (...) {
                    PQclear(result);
                    drain();
                    throw;
                }
            }
            PQclear(result);
        }
        if (!usable())
            lost();
        if (!error.empty())
            throw DatabaseError("postgres: " + error);
    }

    void collect()
    {
        collect([](const PGresult *) {});
    }

    // The results still coming after a visitor threw, read so the link is ready for the next
    // statement; a link that cannot be read is dropped.
    void drain()
    {
        try {
            collect();
        } catch (const DatabaseError &) {
        }
    }

    const std::string &prepared(std::string_view sql, int count)
    {
        if (!usable())
            throw DatabaseError("PostgreSQL connection lost");
        const std::string key(sql);
        if (const auto found = m_statements.find(key); found != m_statements.end())
            return found->second;
        std::string name = "s" + std::to_string(m_statements.size());
        if (!PQsendPrepare(m_conn, name.c_str(), key.c_str(), count, nullptr))
            lost();
        collect();
        return m_statements.emplace(key, std::move(name)).first->second;
    }

    static SqlRows take(const PGresult *result)
    {
        SqlRows rows;
        const int count = PQntuples(result);
        const int columns = PQnfields(result);
        rows.rows.resize(std::size_t(count));
        for (int r = 0; r < count; ++r) {
            auto &row = rows.rows[std::size_t(r)];
            row.reserve(std::size_t(columns));
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c))
                    row.emplace_back();
                else
                    row.emplace_back(std::string(PQgetvalue(result, r, c),
                                                 std::size_t(PQgetlength(result, r, c))));
            }
        }
        return rows;
    }

    std::string m_url;
    std::chrono::milliseconds m_timeout;
    PGconn *m_conn = nullptr;
    Clock::time_point m_deadline;
    Clock::time_point m_retryAfter;
    std::unordered_map<std::string, std::string> m_statements;
};

class PostgresDatabase final : public Database
{
public:
    PostgresDatabase(const std::string &url, int connections, std::chrono::milliseconds timeout)
        : m_timeout(timeout)
        , m_pool(open(url, connections, timeout))
    { }

    void read(const Work &work) override
    {
        lease([&](PostgresConnection &connection) { work(connection); });
    }

    void write(const Work &work) override { transaction(work, false); }
    void exclusive(const Work &work) override { transaction(work, true); }

    [[nodiscard]] std::string engine() const override { return "postgresql"; }

private:
    // A unit of work has a connection within the time limit, or fails at once; once it has
    // one, its statements and commit must end within that limit again (the handler's own).
    template <typename Use> void lease(Use &&use, bool migrating = false)
    {
        m_pool.use(
            [&](PostgresConnection &connection) {
                connection.begin(Clock::now() +
                                 (migrating ? migrationLimit : m_timeout + answerGrace));
                use(connection);
            },
            m_timeout);
    }

    void transaction(const Work &work, bool locked)
    {
        lease(
            [&](PostgresConnection &connection) {
                const auto rollBack = [&connection] {
                    if (!connection.usable())
                        return; // the server rolls back when the link ends
                    try {
                        connection.script("ROLLBACK");
                    } catch (const DatabaseError &) {
                        // The link failed meanwhile; the same holds.
                    }
                };
                try {
                    connection.script("BEGIN");
                    if (locked)
                        connection.script(std::string("SET LOCAL statement_timeout = 0; ") +
                                          migrationLock);
                    work(connection);
                    connection.script("COMMIT");
                } catch (const DatabaseError &) {
                    rollBack();
                    noteWrite(false);
                    throw;
                } catch (...) {
                    rollBack();
                    throw;
                }
                noteWrite(true);
            },
            locked);
    }

    static std::vector<std::unique_ptr<PostgresConnection>> open(const std::string &url, int count,
                                                                 std::chrono::milliseconds timeout)
    {
        std::vector<std::unique_ptr<PostgresConnection>> connections;
        for (int i = 0; i < count; ++i) {
            auto connection = std::make_unique<PostgresConnection>(url, timeout);
            connection->begin(Clock::now() + timeout); // at start a failure stops the service
            connections.push_back(std::move(connection));
        }
        return connections;
    }

    std::chrono::milliseconds m_timeout;
    ConnectionPool<PostgresConnection> m_pool;
};

} // namespace

std::unique_ptr<Database> openPostgres(const std::string &url, int connections,
                                       std::chrono::milliseconds timeout)
{
    return std::make_unique<PostgresDatabase>(url, connections, timeout);
}
