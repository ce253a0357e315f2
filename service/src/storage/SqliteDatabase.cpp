/*
 * Runs units of work on a pool of connections to one SQLite file; reads can overlap, while writes
 * pass one at a time through a mutex. Each connection prepares a statement once, keeps it by its
 * SQL text and resets it after every run. Rows reach a visitor as views into memory that the next
 * row overwrites, so whatever must last is copied. Reads open no transaction, so two statements in
 * one read may see different states of the data.
 */
#include "storage/Database.h"

#include "storage/ConnectionPool.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

class SqliteConnection final : public SqlConnection
{
public:
    explicit SqliteConnection(const std::string &file)
    {
        // NOMUTEX turns off SQLite's own locking of the connection, so only one thread may use it
        // at a time; leasing through the pool has to ensure that.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(file.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            // A failed open usually still leaves a handle. It holds the message, so the text is
            // copied before the close, which is needed here because no destructor runs when a
            // constructor throws.
            const std::string why = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            throw DatabaseError("cannot open " + file + ": " + why);
        }
        // Waits up to 5 s for a lock held elsewhere, by another process for instance. Set first,
        // as the change of journal mode may itself meet a lock.
        sqlite3_busy_timeout(m_db, 5000);
        // foreign_keys and synchronous belong to the connection, not the file, so every connection
        // sets them again.
        script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    }

    ~SqliteConnection() override
    {
        // Statements go first: sqlite3_close refuses to close a connection that still has any.
        for (auto &[sql, prepared] : m_statements)
            sqlite3_finalize(prepared.statement);
        sqlite3_close(m_db);
    }

    SqlRows query(std::string_view sql, const std::vector<SqlValue> &params) override
    {
        SqlRows rows;
        each(sql, params, [&rows](const SqlRowView &view) {
            auto &row = rows.rows.emplace_back();
            row.reserve(view.columns());
            for (std::size_t c = 0; c < view.columns(); ++c) {
                if (view.isNull(c))
                    row.emplace_back();
                else
                    row.emplace_back(std::string(view.text(c)));
            }
        });
        return rows;
    }

    // The visitor must not run another statement on this connection: m_values and m_numbers are
    // shared, and a nested run would overwrite the row being read.
    void each(std::string_view sql, const std::vector<SqlValue> &params,
              const RowVisitor &visit) override
    {
        const Prepared &prepared = prepare(sql);
        sqlite3_stmt *statement = prepared.statement;
        // Runs on every way out, a throwing visitor included. A statement left unreset could hold
        // its read snapshot open, and its bindings would point at parameters that are gone.
        struct Reset
        {
            sqlite3_stmt *statement;
            ~Reset()
            {
                sqlite3_reset(statement);
                sqlite3_clear_bindings(statement);
            }
        } reset{statement};

        // Values beyond the highest $n in the statement are ignored.
        for (std::size_t i = 0; i < params.size() && i < prepared.slots.size(); ++i) {
            const int index = prepared.slots[i];
            if (index == 0)
                continue;
            const SqlValue &value = params[i];
            int result = SQLITE_OK;
            if (std::holds_alternative<std::nullptr_t>(value))
                result = sqlite3_bind_null(statement, index);
            else if (const auto *number = std::get_if<std::int64_t>(&value))
                result = sqlite3_bind_int64(statement, index, *number);
            else if (const auto *view = std::get_if<SqlView>(&value))
                // An empty view may point nowhere, which SQLite would take for NULL.
                result =
                    sqlite3_bind_text(statement, index, view->text.empty() ? "" : view->text.data(),
                                      int(view->text.size()), SQLITE_STATIC);
            else {
                // SQLITE_STATIC makes SQLite keep the pointer without copying; params outlives the
                // run, and the guard clears the bindings before returning.
                const auto &text = std::get<std::string>(value);
                result = sqlite3_bind_text(statement, index, text.data(), int(text.size()),
                                           SQLITE_STATIC);
            }
            if (result != SQLITE_OK)
                fail("bind");
        }

        const auto columns = std::size_t(sqlite3_column_count(statement));
        // Sized before the first row, since the views in m_values point into m_numbers and a later
        // resize could move the digits.
        m_values.resize(columns);
        m_numbers.resize(columns);
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE)
                break;
            if (step != SQLITE_ROW)
                fail("step");
            for (std::size_t c = 0; c < columns; ++c) {
                const int column = int(c);
                const int type = sqlite3_column_type(statement, column);
                if (type == SQLITE_NULL) {
                    m_values[c].reset();
                    continue;
                }
                if (type == SQLITE_INTEGER) {
                    // Written here: SQLite would make the text in memory of its own first.
                    auto &digits = m_numbers[c];
                    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                                   sqlite3_column_int64(statement, column))
                                         .ptr;
                    m_values[c].emplace(digits.data(), std::size_t(end - digits.data()));
                    continue;
                }
                // Text before length: asking for the text may convert the value, a real number for
                // example, and the byte count must be that of the converted form.
                const auto *text =
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
                m_values[c].emplace(text, std::size_t(sqlite3_column_bytes(statement, column)));
            }
            visit(SqlRowView(m_values.data(), columns));
        }
    }

    // After a full disk or an I/O error SQLite may have rolled the transaction back itself; a
    // ROLLBACK then fails with its own message, which must not replace the one that explains.
    void rollbackQuietly() noexcept
    {
        // Autocommit is off only while a transaction is open, so nonzero means nothing is left to
        // roll back.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }

    void script(std::string_view sql) override
    {
        char *error = nullptr;
        // Runs each statement of the text in turn and stops at the first error; those before it
        // stay in effect unless a surrounding transaction is rolled back.
        if (sqlite3_exec(m_db, std::string(sql).c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : "unknown error";
            sqlite3_free(error);
            throw DatabaseError("sqlite: " + why);
        }
    }

private:
    // A statement and, for each parameter $n, its SQLite index: SQLite numbers named
    // parameters by first appearance, and looking a name up on every bind costs a scan of them all.
    struct Prepared
    {
        // Freed by ~SqliteConnection, not by this struct, so an entry dropped from the map earlier
        // would leak its statement.
        sqlite3_stmt *statement = nullptr;
        std::vector<int> slots; // slots[n - 1] for $n; 0 where the statement does not use it
    };

    // Transparent, so a lookup needs no copy of the statement's text.
    struct TextHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>{}(text);
        }
    };

    // Entries stay until the connection closes, so changing values belong in params, not in the
    // SQL text. The returned reference survives later insertions, as a rehash does not move the
    // map's elements.
    const Prepared &prepare(std::string_view sql)
    {
        if (const auto found = m_statements.find(sql); found != m_statements.end())
            return found->second;
        Prepared prepared;
        // Compiles only the first statement of the text; several at once need script().
        if (sqlite3_prepare_v3(m_db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT,
                               &prepared.statement, nullptr) != SQLITE_OK)
            fail("prepare");
        const int count = sqlite3_bind_parameter_count(prepared.statement);
        // For "VALUES ($2, $1)" SQLite gives $2 index 1 and $1 index 2, so slots becomes {2, 1}. A
        // statement naming only $3 gives {0, 0, 1}.
        for (int index = 1; index <= count; ++index) {
            const char *name = sqlite3_bind_parameter_name(prepared.statement, index);
            if (!name || name[0] != '$')
                continue;
            const std::size_t number = std::strtoul(name + 1, nullptr, 10);
            // strtoul gives 0 for a name without a leading number; going on would make number - 1
            // wrap around.
            if (number == 0)
                continue;
            if (prepared.slots.size() < number)
                prepared.slots.resize(number, 0);
            prepared.slots[number - 1] = index;
        }
        return m_statements.emplace(std::string(sql), std::move(prepared)).first->second;
    }

    [[noreturn]] void fail(const char *step)
    {
        // Must come before any other call on m_db, which could replace the message.
        throw DatabaseError(std::string("sqlite ") + step + ": " + sqlite3_errmsg(m_db));
    }

    sqlite3 *m_db = nullptr;
    // The current row's columns, kept for the next statement's rows.
    std::vector<std::optional<std::string_view>> m_values;
    // 24 characters hold any 64-bit integer: the longest, -9223372036854775808, takes 20.
    std::vector<std::array<char, 24>> m_numbers;
    std::unordered_map<std::string, Prepared, TextHash, std::equal_to<>> m_statements;
};

class SqliteDatabase final : public Database
{
public:
    SqliteDatabase(const std::string &file, int connections)
        : m_pool(open(file, connections))
    { }

    void read(const Work &work) override
    {
        m_pool.use([&](SqliteConnection &connection) { work(connection); });
    }

    // The work must not call write or exclusive on this database again: m_writer is not recursive.
    void write(const Work &work) override
    {
        // One writer in this process: waiting on a mutex is cheaper than SQLite's busy retries.
        const std::scoped_lock writer(m_writer);
        // Leased after the mutex is taken, so writers waiting their turn keep no connection from
        // readers.
        m_pool.use([&](SqliteConnection &connection) {
            // IMMEDIATE takes the write lock now, so what the work reads cannot be changed by
            // another writer before its own writes. It stands outside the try because a failed
            // BEGIN leaves nothing to roll back.
            connection.script("BEGIN IMMEDIATE");
            try {
                work(connection);
                connection.script("COMMIT");
            } catch (const DatabaseError &) {
                connection.rollbackQuietly();
                noteWrite(false);
                throw;
            } catch (...) {
                // An exception of another type comes from the work itself, so it undoes the
                // transaction without being noted as a failed write.
                connection.rollbackQuietly();
                throw;
            }
            noteWrite(true);
        });
    }

    // BEGIN IMMEDIATE already shuts out writers in other processes too, so migrations need no
    // further lock.
    void exclusive(const Work &work) override { write(work); }

    [[nodiscard]] std::string engine() const override { return "sqlite"; }

private:
    // If one open throws, the connections made before it are closed by their unique_ptrs.
    static std::vector<std::unique_ptr<SqliteConnection>> open(const std::string &file, int count)
    {
        std::vector<std::unique_ptr<SqliteConnection>> connections;
        for (int i = 0; i < count; ++i)
            connections.push_back(std::make_unique<SqliteConnection>(file));
        return connections;
    }

    ConnectionPool<SqliteConnection> m_pool;
    std::mutex m_writer;
};

} // namespace

std::unique_ptr<Database> openSqlite(const std::string &file, int connections)
{
    return std::make_unique<SqliteDatabase>(file, connections);
}
