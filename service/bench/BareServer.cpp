// A bare Beast server with the service's connection shape (coroutines, keep-alive, a read buffer
// of the service's size, an event loop per thread with accepted sockets handed out in turn, a hop
// to a worker pool and back) that answers every request with the bytes of one file.
// Given a database and row files, each request also writes the next file's rows into a table of
// the journal's shape in one SQLite transaction, as the service's push does, so that a push
// measured over it shows what the service adds and not what SQLite costs.
// Usage: aurelo_bare_server PORT THREADS ANSWER_FILE [DATABASE ROWS_FILE...]
//   A rows file holds one row a line: date, score, note, tags (JSON), time (ms), answer text,
//   separated by tabs.
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sqlite3.h>
#include <sstream>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto tuple = asio::as_tuple(asio::use_awaitable);
constexpr std::size_t readBufferBytes = 64 * 1024; // the service's per connection
std::string answer;
asio::thread_pool *workers = nullptr;

struct Row
{
    std::string date, score, note, tags, time, json;
};

std::vector<Row> readRows(const char *file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<Row> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
        if (fields.size() != 6)
            throw std::runtime_error(std::string("a row of ") + file + " has not six fields");
        rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
    }
    return rows;
}

// The rows of a push written as the service writes them: one writer, one transaction, an upsert
// per row into a table with the journal's key and indexes.
class Writer
{
public:
    Writer(const char *file, std::vector<std::vector<Row>> sets)
        : m_sets(std::move(sets))
    {
        if (sqlite3_open(file, &m_db) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot open ") + file);
        exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
             "CREATE TABLE IF NOT EXISTS journal_entries (account_id TEXT NOT NULL, "
             "entry_date TEXT NOT NULL, score BIGINT NOT NULL, note TEXT NOT NULL, "
             "tag_names TEXT NOT NULL, deleted BIGINT NOT NULL, updated_at BIGINT NOT NULL, "
             "entry_json TEXT, seq BIGINT NOT NULL DEFAULT 0, stored_at BIGINT NOT NULL DEFAULT 0, "
             "PRIMARY KEY (account_id, entry_date));"
             "CREATE INDEX IF NOT EXISTS by_seq ON journal_entries (account_id, seq);"
             "CREATE INDEX IF NOT EXISTS tombstones ON journal_entries (account_id, stored_at) "
             "WHERE deleted = 1;");
        const char *sql =
            "INSERT INTO journal_entries (account_id, entry_date, score, note, tag_names, deleted, "
            "updated_at, entry_json, stored_at, seq) VALUES ('floor', ?1, ?2, ?3, ?4, 0, ?5, ?6, "
            "?5, ?7) ON CONFLICT (account_id, entry_date) DO UPDATE SET score = excluded.score, "
            "note = excluded.note, tag_names = excluded.tag_names, deleted = excluded.deleted, "
            "updated_at = excluded.updated_at, entry_json = excluded.entry_json, "
            "stored_at = excluded.stored_at, seq = excluded.seq";
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr) !=
            SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }

    void write()
    {
        const std::scoped_lock lock(m_lock);
        const std::vector<Row> &rows = m_sets[m_next++ % m_sets.size()];
        exec("BEGIN IMMEDIATE");
        for (const Row &row : rows) {
            const auto text = [&](int index, const std::string &value) {
                sqlite3_bind_text(m_upsert, index, value.data(), int(value.size()), SQLITE_STATIC);
            };
            text(1, row.date);
            sqlite3_bind_int64(m_upsert, 2, std::stoll(row.score));
            text(3, row.note);
            text(4, row.tags);
            sqlite3_bind_int64(m_upsert, 5, std::stoll(row.time));
            text(6, row.json);
            sqlite3_bind_int64(m_upsert, 7, ++m_seq);
            if (sqlite3_step(m_upsert) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(m_db));
            sqlite3_reset(m_upsert);
        }
        exec("COMMIT");
    }

private:
    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_upsert = nullptr;
    std::vector<std::vector<Row>> m_sets;
    std::mutex m_lock;
    std::size_t m_next = 0;
    std::int64_t m_seq = 0;
};

Writer *writer = nullptr;

asio::awaitable<void> hop()
{
    // The service runs each handler on its worker pool; so does the floor.
    co_await asio::post(*workers, asio::use_awaitable);
    if (writer)
        writer->write();
}

asio::awaitable<void> serve(tcp::socket socket)
{
    beast::flat_buffer buffer;
    buffer.reserve(readBufferBytes);
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(4 * 1024 * 1024);
        auto [error, n] = co_await http::async_read(socket, buffer, parser, tuple);
        if (error)
            co_return;
        const auto executor = socket.get_executor();
        co_await hop();
        co_await asio::post(executor, asio::use_awaitable);
        http::response<http::string_body> response{http::status::ok, 11};
        response.set(http::field::content_type, "application/json; charset=utf-8");
        response.body() = answer;
        response.keep_alive(parser.get().keep_alive());
        response.prepare_payload();
        auto [writeError, written] = co_await http::async_write(socket, response, tuple);
        if (writeError || !response.keep_alive())
            co_return;
    }
}

asio::awaitable<void> accept(tcp::acceptor &acceptor,
                             std::vector<std::unique_ptr<asio::io_context>> &loops)
{
    for (std::size_t next = 0;; ++next) {
        asio::io_context &loop = *loops[next % loops.size()];
        auto [error, socket] = co_await acceptor.async_accept(loop, tuple);
        if (error)
            co_return;
        asio::co_spawn(loop, serve(std::move(socket)), asio::detached);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || argc == 5) {
        std::cerr << "usage: aurelo_bare_server PORT THREADS ANSWER_FILE [DATABASE ROWS_FILE...]\n";
        return 2;
    }
    std::ifstream file(argv[3], std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    answer = text.str();
    std::unique_ptr<Writer> rowsWriter;
    if (argc > 5) {
        std::vector<std::vector<Row>> sets;
        for (int i = 5; i < argc; ++i)
            sets.push_back(readRows(argv[i]));
        rowsWriter = std::make_unique<Writer>(argv[4], std::move(sets));
        writer = rowsWriter.get();
    }
    const int threads = std::max(1, std::atoi(argv[2]));
    std::vector<std::unique_ptr<asio::io_context>> loops;
    for (int i = 0; i < threads; ++i)
        loops.push_back(std::make_unique<asio::io_context>(1));
    asio::io_context &first = *loops.front();
    asio::thread_pool pool(static_cast<std::size_t>(threads));
    workers = &pool;
    tcp::acceptor acceptor(first, {asio::ip::make_address("127.0.0.1"),
                                   static_cast<unsigned short>(std::atoi(argv[1]))});
    asio::co_spawn(first, accept(acceptor, loops), asio::detached);
    asio::signal_set signals(first, SIGTERM, SIGINT);
    signals.async_wait([&](auto, int) {
        for (auto &loop : loops)
            loop->stop();
    });
    std::vector<std::thread> running;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keep;
    for (auto &loop : loops)
        keep.push_back(asio::make_work_guard(*loop));
    for (int i = 1; i < threads; ++i)
        running.emplace_back([&loops, i] { loops[std::size_t(i)]->run(); });
    first.run();
    for (auto &t : running)
        t.join();
    pool.stop();
    pool.join();
}
