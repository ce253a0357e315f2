/*
 * Serves HTTP over plain TCP or TLS with one coroutine per connection, and hands each parsed
 * request to a separate worker pool so that a blocking handler doesn't hold up the network
 * threads. bind() comes first, then every() for periodic jobs, then run(), which blocks until the
 * loop has no work left or is stopped. Each connection lives on its own strand, so its Tracker's
 * flags need no lock; trackersLock guards only the list. SIGTERM or SIGINT leads to stop(), which
 * ends idle connections and gives busy ones a limited time.
 */
#include "HttpServer.h"

#include "ApiError.h"
#include "Log.h"
#include "Service.h"

#include <array>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <list>
#include <mutex>
#include <thread>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Awaited operations hand back their error code as a value instead of throwing it, so time-outs
// and closed peers are ordinary cases in the code below.
constexpr auto tuple = asio::as_tuple(asio::use_awaitable);

// What shutdown needs of one connection: its strand, whether a request is under way, and how
// to close it while it waits for the next one.
struct Tracker
{
    // The connection's strand. `busy` and `closed` are read and written there only.
    asio::any_io_executor executor;
    // Points into the connection's own stream, so it must not be used once `closed` is set.
    tcp::socket *socket = nullptr;
    bool busy = false;
    bool closed = false; // the socket is gone
};

// Takes the reply's body: a pull's answer is a year of entries, not worth a copy.
http::response<http::string_body> toResponse(Reply &reply, unsigned version, bool keepAlive)
{
    http::response<http::string_body> response{http::status(reply.status), version};
    response.set(http::field::server, "aurelo-service");
    response.set(http::field::content_type, "application/json; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    // Applied after the defaults, so a reply header of the same name replaces the default.
    for (const auto &[name, value] : reply.headers)
        response.set(name, value);
    response.body() = std::move(reply.body);
    response.keep_alive(keepAlive);
    // Derives Content-Length from the body, so it has to come after the body is in place.
    response.prepare_payload();
    return response;
}

} // namespace

struct HttpServer::Impl
{
    // Held by reference: the caller's Config must outlive the server.
    const Config &config;
    Handler handler;
    int threads;
    asio::io_context io;
    asio::thread_pool workers;
    tcp::acceptor acceptor{io};
    std::optional<asio::ssl::context> tls;
    // The timer is touched on this strand only, because stop() and the end of the last connection
    // may run on different threads.
    asio::strand<asio::io_context::executor_type> graceStrand{asio::make_strand(io)};
    asio::steady_timer grace{graceStrand};
    std::vector<std::unique_ptr<asio::steady_timer>> periodic;

    std::atomic<bool> stopping{false};
    std::mutex trackersLock;
    std::list<std::shared_ptr<Tracker>> trackers;

    Impl(const Config &config, Handler handler, int threads)
        : config(config)
        , handler(std::move(handler))
        , threads(threads)
        , workers(std::size_t(threads))
    { }

    // Runs `work` on the worker pool and resumes the awaiting coroutine on its own executor
    // with the result. (No lambda coroutine here: g++ 12 mishandles their captures.)
    template <typename Result, typename Work> auto onWorkers(Work work)
    {
        return asio::async_initiate<decltype(asio::use_awaitable), void(Result)>(
            [this](auto completion, Work work) {
                // The coroutine must not continue on a pool thread, so the completion is
                // dispatched to the executor it came from, which for a connection is its strand.
                // The work guard keeps the loop from running out of work, and run() from
                // returning, while the job is in the pool.
                auto resume = asio::get_associated_executor(completion);
                auto guard = asio::make_work_guard(resume);
                asio::post(workers, [work = std::move(work), completion = std::move(completion),
                                     guard = std::move(guard)]() mutable {
                    // Nothing here catches an exception from work(), so a job has to deal with its
                    // own.
                    Result result = work();
                    auto executor = guard.get_executor();
                    asio::dispatch(executor, [completion = std::move(completion),
                                              result = std::move(result)]() mutable {
                        std::move(completion)(std::move(result));
                    });
                });
            },
            asio::use_awaitable, std::move(work));
    }

    asio::awaitable<Reply> offload(Request request)
    {
        // The work holds plain pointers only: g++ 12 may destroy a temporary with a destructor
        // twice when it appears inside a co_await expression.
        const Request *pending = &request;
        // `request` stays in this coroutine's frame until the handler has returned, which keeps
        // the pointer valid.
        co_return co_await onWorkers<Reply>([this, pending] { return handler(*pending); });
    }

    asio::awaitable<void> repeat(asio::steady_timer &timer, std::chrono::seconds interval,
                                 std::shared_ptr<std::function<void()>> work)
    {
        // The interval starts anew after each run, so runs of one job don't overap and a slow one
        // delays the next. The first run comes a full interval after the loop starts.
        for (;;) {
            timer.expires_after(interval);
            auto [error] = co_await timer.async_wait(tuple);
            // A cancel from stop() shows up as an error; `stopping` covers a timer that had
            // already expired when the cancel came.
            if (error || stopping)
                co_return;
            const std::function<void()> *job = work.get();
            co_await onWorkers<bool>([job] {
                // A failed run is logged and the next one still follows.
                try {
                    (*job)();
                } catch (const std::exception &e) {
                    logline::warn(std::string("clean-up failed: ") + e.what());
                }
                return true;
            });
        }
    }

    std::string clientOf(const tcp::socket &socket, const http::request_header<> &header) const
    {
        // If the peer is already gone, the error_code overload gives an empty endpoint instead of
        // throwing.
        boost::system::error_code error;
        std::string address = socket.remote_endpoint(error).address().to_string();
        if (config.trustForwardedFor) {
            const auto forwarded = header["X-Forwarded-For"];
            if (!forwarded.empty()) {
                // The proxy in front appends the address it saw, while earlier entries may come
                // from the client. "a, b" gives "b" once the spaces are trimmed.
                const auto comma = forwarded.rfind(',');
                std::string_view last =
                    comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1);
                while (!last.empty() && last.front() == ' ')
                    last.remove_prefix(1);
                while (!last.empty() && last.back() == ' ')
                    last.remove_suffix(1);
                // An empty or overlong entry is ignored, and the socket's own address stands.
                if (!last.empty() && last.size() <= 64)
                    address = std::string(last);
            }
        }
        return address;
    }

    template <typename Stream>
    asio::awaitable<bool> send(Stream &stream, Reply &reply, unsigned version, bool keepAlive)
    {
        // Takes the body out of `reply`, and lives in this frame until the write has ended, as
        // async_write() needs.
        auto response = toResponse(reply, version, keepAlive);
        auto [error, bytes] = co_await http::async_write(stream, response, tuple);
        co_return !error;
    }

    // The request loop of one connection, over plain TCP or TLS. True when it ended by refusing
    // a request whose body may still be arriving.
    template <typename Stream>
    asio::awaitable<bool> serve(Stream &stream, beast::tcp_stream &tcpStream, Tracker &tracker)
    {
        // Declared outside the loop: a read may already take in bytes of the next request, which
        // the next round's parser has to find here.
        beast::flat_buffer buffer;
        for (;;) {
            // Also ends a connection whose TLS handshake was under way when stop() ran, since it
            // was marked busy then and not cancelled.
            if (stopping)
                co_return false;
            http::request_parser<http::string_body> parser;
            parser.header_limit(std::uint32_t(config.maxHeaderBytes));
            parser.body_limit(config.maxBodyBytes);

            // From here until the header has arrived, stop() may cancel the socket. It posts that
            // cancel to this strand, so the cancel can't slip in between the check of `stopping`
            // and the start of the read.
            tracker.busy = false;
            tcpStream.expires_after(config.idleTimeout);
            auto [headerError, headerBytes] =
                co_await http::async_read_header(stream, buffer, parser, tuple);
            tracker.busy = true;
            // The header is incomplete and its version not to be relied on, so the reply goes out
            // as HTTP/1.1, written as 11.
            if (headerError == http::error::header_limit) {
                {
                    Reply refused = refusal(431, texts::tooLarge);
                    co_await send(stream, refused, 11, false);
                }
                co_return true;
            }
            // An announced length over the limit ends the header read already.
            if (headerError == http::error::body_limit) {
                {
                    Reply refused = refusal(413, texts::tooLarge);
                    co_await send(stream, refused, 11, false);
                }
                co_return true;
            }
            if (headerError)
                co_return false; // closed, timed out, or not HTTP

            const auto &header = parser.get();
            const auto length = parser.content_length();
            // A chunked body has no announced length and passes here; its size is caught during
            // the body read below.
            if (length && *length > config.maxBodyBytes) {
                {
                    Reply refused = refusal(413, texts::tooLarge);
                    co_await send(stream, refused, header.version(), false);
                }
                co_return true;
            }
            // Such a client may hold its body back until it sees this reply, and both sides would
            // wait for the time-out without it. It follows the length check so that an oversized
            // body isn't invited.
            if (beast::iequals(header[http::field::expect], "100-continue")) {
                http::response<http::empty_body> proceed{http::status::continue_, 11};
                auto [e, n] = co_await http::async_write(stream, proceed, tuple);
                if (e)
                    co_return false;
            }
            // Set once, so the deadline covers the whole body and not each piece of it.
            tcpStream.expires_after(config.readTimeout);
            auto [bodyError, bodyBytes] = co_await http::async_read(stream, buffer, parser, tuple);
            if (bodyError == http::error::body_limit) {
                {
                    Reply refused = refusal(413, texts::tooLarge);
                    co_await send(stream, refused, header.version(), false);
                }
                co_return true;
            }
            if (bodyError) {
                // After a time-out or an end of stream no reply is sent; any other error, such as
                // a malformed chunk, is answered with 400.
                if (bodyError != beast::error::timeout && bodyError != http::error::end_of_stream) {
                    Reply refused = refusal(400, texts::badRequest);
                    co_await send(stream, refused, header.version(), false);
                }
                co_return true;
            }

            // Moves the message out of the parser, so `header`, which refers into the parser, must
            // not be used from here on.
            auto message = parser.release();
            const std::string_view target = message.target();
            const auto question = target.find('?');
            // "/a?b=1" gives the path "/a" and the query "b=1"; without a question mark the whole
            // target is the path. The body is moved out before clientOf() runs, which reads only
            // the headers.
            Request request{std::string(message.method_string()),
                            std::string(target.substr(0, question)),
                            question == std::string_view::npos
                                ? std::string()
                                : std::string(target.substr(question + 1)),
                            std::string(message[http::field::authorization]),
                            std::move(message.body()),
                            clientOf(tcpStream.socket(), message)};
            // The handler may block (database, Argon2id): it runs on the worker pool and the
            // time-out does not count it.
            tcpStream.expires_never();
            Reply reply = co_await offload(std::move(request));
            // `stopping` is read after the handler, so a shutdown that began meanwhile makes this
            // the connection's last reply.
            const bool keepAlive = message.keep_alive() && !stopping;
            tcpStream.expires_after(config.readTimeout);
            if (!co_await send(stream, reply, message.version(), keepAlive) || !keepAlive)
                co_return false;
        }
    }

    // Reads what the client still sends after a refusal, for a while: closing with unread data
    // would reset the connection and the client would never see the refusal.
    asio::awaitable<void> drain(beast::tcp_stream &tcpStream)
    {
        // Both bounds matter: the five seconds are set once for the whole loop and end a slow
        // sender, the byte count ends a fast one.
        constexpr std::size_t most = 64 * 1024 * 1024;
        std::array<char, 16 * 1024> sink{};
        tcpStream.expires_after(std::chrono::seconds(5));
        for (std::size_t total = 0; total < most;) {
            auto [error, n] = co_await tcpStream.async_read_some(asio::buffer(sink), tuple);
            if (error)
                break;
            total += n;
        }
    }

    std::shared_ptr<Tracker> track(tcp::socket &socket)
    {
        // Starts as busy so that stop() leaves a handshake alone; serve() clears the flag before
        // it waits for a request.
        auto tracker = std::make_shared<Tracker>(Tracker{socket.get_executor(), &socket, true});
        const std::scoped_lock lock(trackersLock);
        trackers.push_back(tracker);
        return tracker;
    }

    void untrack(const std::shared_ptr<Tracker> &tracker)
    {
        // stop() may already have copied the list, and its posted task must then see that the
        // socket can't be used any more.
        tracker->closed = true;
        bool last = false;
        {
            const std::scoped_lock lock(trackersLock);
            trackers.remove(tracker);
            last = trackers.empty();
        }
        // Without this cancel the armed timer would keep run() from returning until the whole
        // grace period had passed.
        if (last && stopping)
            asio::post(graceStrand, [this] { grace.cancel(); });
    }

    asio::awaitable<void> connection(tcp::socket socket)
    {
        beast::tcp_stream tcpStream(std::move(socket));
        const auto tracker = track(tcpStream.socket());
        // Exceptions end here so that untrack() is still reached while `tcpStream` exists; a
        // tracker left in the list would make shutdown wait for a connection that is gone.
        try {
            if (tls) {
                // Wraps the TCP stream by reference, so deadlines set on `tcpStream` also apply to
                // reads and writes through TLS.
                beast::ssl_stream<beast::tcp_stream &> stream(tcpStream, *tls);
                tcpStream.expires_after(config.readTimeout);
                auto [error] =
                    co_await stream.async_handshake(asio::ssl::stream_base::server, tuple);
                if (!error) {
                    co_await serve(stream, tcpStream, *tracker);
                    // A peer that doesn't answer the closing handshake holds the connection for
                    // two seconds at most.
                    tcpStream.expires_after(std::chrono::seconds(2));
                    co_await stream.async_shutdown(tuple);
                }
            } else {
                const bool refused = co_await serve(tcpStream, tcpStream, *tracker);
                boost::system::error_code ignored;
                // Closes the sending side only: the client sees the end of the reply, while
                // drain() can still read.
                tcpStream.socket().shutdown(tcp::socket::shutdown_send, ignored);
                if (refused)
                    co_await drain(tcpStream);
            }
        } catch (const std::exception &error) {
            logline::warn(std::string("connection ended: ") + error.what());
        }
        untrack(tracker);
    }

    asio::awaitable<void> accept()
    {
        for (;;) {
            // Each socket gets a new strand, on which its coroutine then runs; this keeps the
            // steps of one connection from running on two loop threads at once.
            auto [error, socket] = co_await acceptor.async_accept(asio::make_strand(io), tuple);
            if (stopping || error == asio::error::operation_aborted)
                co_return;
            if (error) {
                // Out of descriptors, say: wait a little instead of spinning.
                asio::steady_timer pause(io, std::chrono::milliseconds(50));
                co_await pause.async_wait(tuple);
                continue;
            }
            const auto executor = socket.get_executor();
            asio::co_spawn(executor, connection(std::move(socket)), asio::detached);
        }
    }

    void stop()
    {
        // exchange() lets only the first call through.
        if (stopping.exchange(true))
            return;
        logline::info("stopping: finishing the requests under way");
        boost::system::error_code ignored;
        // The pending accept then ends with operation_aborted, and accept() returns.
        acceptor.close(ignored);
        for (auto &timer : periodic)
            timer->cancel();
        std::list<std::shared_ptr<Tracker>> open;
        {
            const std::scoped_lock lock(trackersLock);
            open = trackers;
            // Armed before any connection can end, so the last one's cancel comes after it.
            if (!open.empty())
                asio::post(graceStrand, [this] {
                    grace.expires_after(config.shutdownGrace);
                    grace.async_wait([this](boost::system::error_code error) {
                        // An error means that the timer was cancelled because the last connection
                        // ended. Otherwise the loop is stopped with requests still open.
                        if (!error) {
                            logline::warn("requests still under way after the grace period; "
                                          "stopping anyway");
                            io.stop();
                        }
                    });
                });
        }
        // A connection waiting for its next request is closed on its own strand; one with a
        // request under way answers it with "Connection: close" and ends.
        for (const auto &tracker : open) {
            asio::post(tracker->executor, [tracker] {
                // Tested on the strand and not in the loop above, because either flag may change
                // before this task runs.
                if (!tracker->busy && !tracker->closed) {
                    boost::system::error_code e;
                    tracker->socket->cancel(e);
                }
            });
        }
    }
};

HttpServer::HttpServer(const Config &config, Handler handler, int threads)
    : m_impl(std::make_unique<Impl>(config, std::move(handler), threads))
{ }

HttpServer::~HttpServer()
{
    // A job that outlasted the grace period still uses members of Impl, so the pool has to finish
    // before they are destroyed.
    m_impl->workers.join();
}

std::uint16_t HttpServer::bind()
{
    Impl &s = *m_impl;
    // The certificate and key are loaded before the port is opened, so an unreadable file throws
    // without the port having been taken.
    if (s.config.tls()) {
        s.tls.emplace(asio::ssl::context::tls_server);
        s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
        s.tls->use_certificate_chain_file(s.config.tlsCert.string());
        s.tls->use_private_key_file(s.config.tlsKey.string(), asio::ssl::context::pem);
    }
    const tcp::endpoint endpoint(asio::ip::make_address(s.config.listenHost), s.config.listenPort);
    s.acceptor.open(endpoint.protocol());
    // Lets a restarted service take its port again while old connections linger in TIME_WAIT.
    s.acceptor.set_option(asio::socket_base::reuse_address(true));
    s.acceptor.bind(endpoint);
    s.acceptor.listen(asio::socket_base::max_listen_connections);
    // Asks the socket and not the configuration, since port 0 has been replaced by a free one.
    return s.acceptor.local_endpoint().port();
}

void HttpServer::every(std::chrono::seconds interval, std::function<void()> work)
{
    Impl &s = *m_impl;
    // repeat() keeps a reference to the timer, and the unique_ptr holds its address fixed when the
    // vector grows. Call this before run(): the vector has no lock, and stop() walks it.
    auto &timer = s.periodic.emplace_back(std::make_unique<asio::steady_timer>(s.io));
    asio::co_spawn(
        s.io, s.repeat(*timer, interval, std::make_shared<std::function<void()>>(std::move(work))),
        asio::detached);
}

void HttpServer::run()
{
    Impl &s = *m_impl;
    // Has to stay in scope until the loop ends, as destroying the set would cancel the wait for a
    // signal.
    asio::signal_set signals(s.io, SIGTERM, SIGINT);
    signals.async_wait([&s](boost::system::error_code error, int) {
        if (!error)
            s.stop();
    });
    asio::co_spawn(s.io, s.accept(), asio::detached);

    std::vector<std::thread> loop;
    // Counts from 1 because the calling thread runs the loop too: with 4 threads, three are
    // started here.
    for (int i = 1; i < s.threads; ++i)
        loop.emplace_back([&s] { s.io.run(); });
    s.io.run();
    for (auto &thread : loop)
        thread.join();
}
