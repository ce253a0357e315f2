// A bare Beast server with the service's connection shape (coroutines, keep-alive, whole
// request read, a hop to a worker pool and back) that answers every request with the bytes of
// one file. Usage: aurelo_bare_server PORT THREADS ANSWER_FILE
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Completions carry their error code as a value instead of throwing, so a closed connection simply
// ends its coroutine.
constexpr auto tuple = asio::as_tuple(asio::use_awaitable);
// Filled in main before any thread starts and only read afterwards, so it needs no lock.
std::string answer;
asio::thread_pool *workers = nullptr;

asio::awaitable<void> hop()
{
    // The service runs each handler on its worker pool; so does the floor.
    co_await asio::post(*workers, asio::use_awaitable);
}

asio::awaitable<void> serve(tcp::socket socket)
{
    beast::tcp_stream stream(std::move(socket));
    // Kept outside the loop: one read may bring in the start of the next request, and those bytes
    // must still be there for the next parser.
    beast::flat_buffer buffer;
    for (;;) {
        http::request_parser<http::string_body> parser;
        parser.body_limit(4 * 1024 * 1024);
        auto [error, n] = co_await http::async_read(stream, buffer, parser, tuple);
        if (error)
            co_return;
        // The stream's executor is noted before the hop and posted to after it, so the answer is
        // written on the connection's own strand.
        const auto executor = stream.get_executor();
        co_await hop();
        co_await asio::post(executor, asio::use_awaitable);
        http::response<http::string_body> response{http::status::ok, 11};
        response.set(http::field::content_type, "application/json; charset=utf-8");
        response.body() = answer;
        response.keep_alive(parser.get().keep_alive());
        // Sets Content-Length from the body, so it has to follow the assignment of the body.
        response.prepare_payload();
        auto [writeError, written] = co_await http::async_write(stream, response, tuple);
        if (writeError || !response.keep_alive())
            co_return;
    }
}

asio::awaitable<void> accept(tcp::acceptor &acceptor, asio::io_context &io)
{
    for (;;) {
        // Several threads run io, so each connection gets a strand that keeps its handlers from
        // overlapping.
        auto [error, socket] = co_await acceptor.async_accept(asio::make_strand(io), tuple);
        if (error)
            co_return;
        // Copied out first, because the socket is moved from in the call below and argument order
        // is unspecified.
        const auto executor = socket.get_executor();
        asio::co_spawn(executor, serve(std::move(socket)), asio::detached);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::cerr << "usage: aurelo_bare_server PORT THREADS ANSWER_FILE\n";
        return 2;
    }
    std::ifstream file(argv[3], std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    answer = text.str();
    const int threads = std::max(1, std::atoi(argv[2]));
    asio::io_context io;
    asio::thread_pool pool(static_cast<std::size_t>(threads));
    workers = &pool;
    tcp::acceptor acceptor(
        io, {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(std::atoi(argv[1]))});
    asio::co_spawn(io, accept(acceptor, io), asio::detached);
    asio::signal_set signals(io, SIGTERM, SIGINT);
    signals.async_wait([&](auto, int) { io.stop(); });
    std::vector<std::thread> loop;
    // Counts from 1 because the main thread runs the loop too: THREADS 4 starts three more here.
    for (int i = 1; i < threads; ++i)
        loop.emplace_back([&] { io.run(); });
    io.run();
    for (auto &t : loop)
        t.join();
    pool.stop();
    pool.join();
}
