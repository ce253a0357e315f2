/*
 * Runs the storage interface on PostgreSQL through libpq. Work handed to the database object
 * leases a pooled connection and runs on it either bare or between BEGIN and COMMIT. On the
 * connection, a parameterised text is prepared once under a generated name, and its result is
 * either copied into rows or shown to a visitor row by row. Each libpq result passes the same
 * status check, so a failed statement surfaces as DatabaseError and, inside a transaction, leads
 * to the rollback.
 */
#include "PostgresDatabase.h"

#include "ConnectionPool.h"

#include <libpq-fe.h>
#include <string>
#include <unordered_map>

namespace {

// The key of the advisory lock that keeps two starting instances from migrating at once.
constexpr const char *migrationLock = "SELECT pg_advisory_xact_lock(87870001)";

class PostgresConnection final : public SqlConnection
{
public:
    explicit PostgresConnection(const std::string &url)
        : m_conn(PQconnectdb(url.c_str()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK) {
            // libpq's message names the server, never the password.
            const std::string why = PQerrorMessage(m_conn);
            // A failed attempt still leaves an object to free, and the destructor does not run
            // when the constructor throws, so it is freed here, after its message was copied.
            PQfinish(m_conn);
            m_conn = nullptr;
            throw DatabaseError("cannot connect to PostgreSQL: " + why);
        }
        script("SET client_min_messages = warning");
    }

    ~PostgresConnection() override { PQfinish(m_conn); }

    SqlRows query(std::string_view sql, const std::vector<SqlValue> &params) override
    {
        return take(execute(sql, params));
    }

    // The views given to the visitor point into the libpq result, which is cleared on return, so a
    // visitor must copy what it keeps. The whole result is in memory already: this saves the
    // copies, not the fetch.
    void each(std::string_view sql, const std::vector<SqlValue> &params,
              const RowVisitor &visit) override
    {
        PGresult *result = execute(sql, params);
        struct Clear
        {
            PGresult *result;
            ~Clear() { PQclear(result); }
        } clear{result};
        check(result);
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
    }

    void script(std::string_view sql) override
    {
        ensureConnected();
        // PQexec takes several statements in one text, which a prepared statement cannot hold.
        take(PQexec(m_conn, std::string(sql).c_str()));
    }

private:
    // libpq wants each text ended by a NUL: views are copied, owned texts passed as they are.
    PGresult *execute(std::string_view sql, const std::vector<SqlValue> &params)
    {
        ensureConnected();
        const std::string &name = prepared(sql, int(params.size()));
        std::vector<std::string> texts(params.size());
        // A slot left at nullptr is sent as SQL NULL, so no branch below deals with that case. The
        // texts vector has its full size from the start, which keeps the pointers into it valid
        // until the call.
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
        return PQexecPrepared(m_conn, name.c_str(), int(params.size()), values.data(), nullptr,
                              nullptr, 0);
    }

    void ensureConnected()
    {
        if (PQstatus(m_conn) == CONNECTION_OK)
            return;
        PQreset(m_conn);
        // Prepared statements live in the server's session. After a reset the old names mean
        // nothing there, so the map must be emptied or the next call would execute an unknown
        // name.
        m_statements.clear();
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw DatabaseError("PostgreSQL connection lost");
    }

    // Names follow the map's size: the first text becomes s0, the second s1. Entries leave only
    // all together, on a reset, so no name is taken twice in a session. A failed prepare throws
    // before the emplace and leaves its name free. The returned reference survives later inserts.
    const std::string &prepared(std::string_view sql, int count)
    {
        const std::string key(sql);
        if (const auto found = m_statements.find(key); found != m_statements.end())
            return found->second;
        std::string name = "s";
        name += std::to_string(m_statements.size());
        take(PQprepare(m_conn, name.c_str(), key.c_str(), count, nullptr));
        return m_statements.emplace(key, std::move(name)).first->second;
    }

    SqlRows take(PGresult *result)
    {
        struct Clear
        {
            PGresult *result;
            ~Clear() { PQclear(result); }
        } clear{result};
        check(result);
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

    // Commands without rows and queries both pass, even when a query finds nothing. A null result
    // counts as a fatal error and carries no message, so the connection's is used.
    void check(PGresult *result)
    {
        const auto status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char *why = result ? PQresultErrorMessage(result) : PQerrorMessage(m_conn);
            throw DatabaseError(std::string("postgres: ") + why);
        }
    }

    PGconn *m_conn;
    std::unordered_map<std::string, std::string> m_statements;
};

class PostgresDatabase final : public Database
{
public:
    PostgresDatabase(const std::string &url, int connections)
        : m_pool(open(url, connections))
    { }

    void read(const Work &work) override
    {
        m_pool.use([&](PostgresConnection &connection) { work(connection); });
    }

    void write(const Work &work) override { transaction(work, false); }
    void exclusive(const Work &work) override { transaction(work, true); }

    [[nodiscard]] std::string engine() const override { return "postgresql"; }

private:
    void transaction(const Work &work, bool locked)
    {
        m_pool.use([&](PostgresConnection &connection) {
            connection.script("BEGIN");
            try {
                // The lock belongs to the transaction: COMMIT or ROLLBACK releases it, with no
                // unlock to forget. Another instance waits here until then, before its work
                // begins.
                if (locked)
                    connection.script(migrationLock);
                work(connection);
                connection.script("COMMIT");
            } catch (...) {
                // A failing ROLLBACK must not replace the first error, which is rethrown below.
                try {
                    connection.script("ROLLBACK");
                } catch (const DatabaseError &) {
                    // The connection is gone; the server has rolled back already.
                }
                throw;
            }
        });
    }

    static std::vector<std::unique_ptr<PostgresConnection>> open(const std::string &url, int count)
    {
        // All connections are opened up front; if one fails, the exception ends construction and
        // the vector closes those already open.
        std::vector<std::unique_ptr<PostgresConnection>> connections;
        for (int i = 0; i < count; ++i)
            connections.push_back(std::make_unique<PostgresConnection>(url));
        return connections;
    }

    ConnectionPool<PostgresConnection> m_pool;
};

} // namespace

std::unique_ptr<Database> openPostgres(const std::string &url, int connections)
{
    return std::make_unique<PostgresDatabase>(url, connections);
}
