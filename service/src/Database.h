#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A statement's parameter: SQL NULL, an integer or a text.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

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
};

std::unique_ptr<Database> openSqlite(const std::string &file, int connections);
std::unique_ptr<Database> openPostgres(const std::string &url, int connections);
