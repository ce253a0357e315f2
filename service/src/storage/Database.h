#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A text parameter the statement reads in place; what it points at outlives the statement.
struct SqlView
{
    std::string_view text;
};

// A statement's parameter: SQL NULL, an integer or a text, owned or seen.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string, SqlView>;

// Result rows as texts (NULL as nullopt), the way both engines can hand them over.
struct SqlRows
{
    std::vector<std::vector<std::optional<std::string>>> rows;

    [[nodiscard]] bool empty() const { return rows.empty(); }
    [[nodiscard]] std::size_t size() const { return rows.size(); }
    [[nodiscard]] const std::string &text(std::size_t row, std::size_t column) const;
    [[nodiscard]] std::int64_t integer(std::size_t row, std::size_t column) const;
    [[nodiscard]] bool isNull(std::size_t row, std::size_t column) const
    {
        return !rows[row][column].has_value();
    }
};

// One row of a result as the engine holds it: valid only until the next row.
class SqlRowView
{
public:
    SqlRowView(const std::optional<std::string_view> *values, std::size_t columns)
        : m_values(values)
        , m_columns(columns)
    { }
    [[nodiscard]] std::size_t columns() const { return m_columns; }
    [[nodiscard]] std::string_view text(std::size_t column) const
    {
        return m_values[column].value_or(std::string_view());
    }
    [[nodiscard]] bool isNull(std::size_t column) const { return !m_values[column]; }
    [[nodiscard]] std::int64_t integer(std::size_t column) const;
    // The columns from `first` on, as a row of their own.
    [[nodiscard]] SqlRowView from(std::size_t first) const
    {
        return {m_values + first, m_columns - first};
    }

private:
    const std::optional<std::string_view> *m_values;
    std::size_t m_columns;
};

class DatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One leased connection. Statements are written once for both engines: placeholders $1, $2 …,
// the types TEXT and BIGINT, INSERT … ON CONFLICT, RETURNING. Every value goes in as a
// parameter, never into the SQL text.
class SqlConnection
{
public:
    virtual ~SqlConnection() = default;
    virtual SqlRows query(std::string_view sql, const std::vector<SqlValue> &params = {}) = 0;
    // The same, handing each row to `row` as it comes instead of copying the result.
    using RowVisitor = std::function<void(const SqlRowView &)>;
    virtual void each(std::string_view sql, const std::vector<SqlValue> &params,
                      const RowVisitor &row) = 0;
    // Several statements without parameters (migrations).
    virtual void script(std::string_view sql) = 0;
};

// The storage interface: an engine hands out connections and runs transactions. A write
// transaction on SQLite is the one writer of the file; on PostgreSQL it is an ordinary
// transaction, and statements that must not race are written to be atomic on their own.
class Database
{
public:
    virtual ~Database() = default;

    using Work = std::function<void(SqlConnection &)>;
    // A read, outside a transaction.
    virtual void read(const Work &work) = 0;
    // A transaction, committed when `work` returns, rolled back when it throws.
    virtual void write(const Work &work) = 0;
    // A transaction that no other instance runs at the same time (migrations at start).
    virtual void exclusive(const Work &work) = 0;
    [[nodiscard]] virtual std::string engine() const = 0;

    // How the latest write transaction ended, for the health check: a failed one is a database
    // error (a full disk, a lost link), never a request refused by its handler.
    struct WriteOutcome
    {
        bool ok = false;
        std::chrono::steady_clock::time_point at; // the epoch: none yet
    };
    [[nodiscard]] WriteOutcome lastWrite() const
    {
        const std::int64_t stamp = m_lastWrite.load(std::memory_order_relaxed);
        const auto at = std::chrono::steady_clock::time_point(
            std::chrono::steady_clock::duration(stamp < 0 ? -stamp : stamp));
        return {stamp > 0, at};
    }

protected:
    void noteWrite(bool ok)
    {
        const std::int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
        m_lastWrite.store(ok ? now : -now, std::memory_order_relaxed);
    }

private:
    // Nanoseconds of the steady clock, negated for a failure; 0 before the first write.
    std::atomic<std::int64_t> m_lastWrite{0};
};

std::unique_ptr<Database> openSqlite(const std::string &file, int connections);
// `timeout` bounds each statement (PostgreSQL's statement_timeout), each connection attempt, the
// wait for a free connection, and this side's wait for any answer (a little longer).
std::unique_ptr<Database>
openPostgres(const std::string &url, int connections,
             std::chrono::milliseconds timeout = std::chrono::seconds(10));
