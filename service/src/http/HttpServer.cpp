#include "http/HttpServer.h"

#include "http/ApiError.h"
#include "base/Log.h"
#include "http/Exchange.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <fcntl.h>
#include <list>
#include <malloc.h>
#include <mutex>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr auto tuple = asio::as_tuple(asio::use_awaitable);

// What shutdown needs of one connection: its strand, whether a request is under way, and how
// to close it while it waits for the next one.
struct Tracker
{
    asio::any_io_executor executor;
    tcp::socket *socket = nullptr;
    bool busy = false;
    bool closed = false; // the socket is gone
};

constexpr const char *tls12Suites =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// After a body this large the freed memory is handed back to the system at once, so a burst of
// large pushes does not leave the service holding it.
constexpr std::size_t trimAfterBytes = 1024 * 1024;

// Open connections per client address, across the whole server.
class ClientCounts
{
public:
    explicit ClientCounts(int cap)
        : m_cap(cap)
    { }

    // Counts one more connection of `address`, unless `capped` and it has its cap already.
    bool take(const std::string &address, bool capped)
    {
        const std::scoped_lock lock(m_lock);
        int &open = m_open[address];
        if (capped && open >= m_cap)
            return false;
        ++open;
        return true;
    }

    void give(const std::string &address)
    {
        const std::scoped_lock lock(m_lock);
        const auto it = m_open.find(address);
        if (it != m_open.end() && --it->second <= 0)
            m_open.erase(it);
    }

private:
    std::mutex m_lock;
    std::unordered_map<std::string, int> m_open;
    int m_cap;
};

// Where one connection is counted in ClientCounts; given back when the connection ends.
class ClientSlot
{
public:
    explicit ClientSlot(ClientCounts &counts)
        : m_counts(counts)
    { }
    ClientSlot(const ClientSlot &) = delete;
    ClientSlot &operator=(const ClientSlot &) = delete;
    ~ClientSlot()
    {
        if (m_counted)
            m_counts.give(m_address);
    }

    // Counts the connection under `address` instead; false, still counted where it was, when
    // `address` has its cap.
    bool moveTo(const std::string &address, bool capped)
    {
        if (m_counted && address == m_address)
            return true;
        if (!m_counts.take(address, capped))
            return false;
        if (m_counted)
            m_counts.give(m_address);
        m_address = address;
        m_counted = true;
        return true;
    }

private:
    ClientCounts &m_counts;
    std::string m_address;
    bool m_counted = false;
};

// Bodies are read in pieces of this size; Beast's default would be 512 bytes at a time.
constexpr std::size_t readBufferBytes = 64 * 1024;

// The time limit of a connection's current step (a request's headers, its body, its answer) on
// one timer, armed once per step: a beast::tcp_stream would arm and cancel its timer at every
// read. When the limit passes the socket is closed, and what waits on it ends with an error.
class Deadline
{
public:
    explicit Deadline(tcp::socket &socket)
        : m_state(std::make_shared<State>(State{&socket, 0}))
        , m_timer(socket.get_executor())
    { }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;
    ~Deadline() { m_state->socket = nullptr; } // a wait that already fired finds nothing to close

    void after(std::chrono::steady_clock::duration limit)
    {
        const std::uint64_t armed = ++m_state->armed;
        m_timer.expires_after(limit);
        m_timer.async_wait([state = m_state, armed](boost::system::error_code error) {
            if (!error && state->socket && state->armed == armed) {
                boost::system::error_code ignored;
                state->socket->close(ignored);
            }
        });
    }

    void never()
    {
        ++m_state->armed;
        m_timer.cancel();
    }

private:
    // Shared with the pending wait, which may run after the connection is gone; both run on the
    // connection's strand.
    struct State
    {
        tcp::socket *socket;
        std::uint64_t armed;
    };
    std::shared_ptr<State> m_state;
    asio::steady_timer m_timer;
};

// A request line or header Beast could not parse; anything else (closed, timed out) has no one
// to answer.
bool malformed(const boost::system::error_code &error)
{
    return error.category() == make_error_code(http::error::bad_method).category() &&
           error != http::error::end_of_stream && error != http::error::partial_message &&
           error != http::error::need_more;
}

// Beast reads "chunked" and ignores any other coding, which would run the body as the next
// request: only a plain length or chunked alone are taken.
bool plainTransferCoding(const http::request_header<> &header)
{
    const auto codings = header.equal_range(http::field::transfer_encoding);
    if (codings.first == codings.second)
        return true;
    if (std::next(codings.first) != codings.second)
        return false;
    std::string_view value = codings.first->value();
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    return beast::iequals(value, "chunked");
}

// Takes the reply's body: a pull's answer is a year of entries, not worth a copy.
http::response<http::string_body> toResponse(Reply &reply, unsigned version, bool keepAlive)
{
    http::response<http::string_body> response{http::status(reply.status), version};
    response.set(http::field::server, "aurelo-service");
    response.set(http::field::content_type, "application/json; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    for (const auto &[name, value] : reply.headers)
        response.set(name, value);
    response.body() = std::move(reply.body);
    response.keep_alive(keepAlive);
    response.prepare_payload();
    return response;
}

// Answers without reading anything and closes, holding no descriptor for it. Over TLS, before
// any handshake, there is no way to answer: the connection is only closed.
template <typename Socket> void refuseAtOnce(Socket &socket, int status, const char *text, bool tls)
{
    boost::system::error_code ignored;
    if (!tls) {
        Reply reply = refusal(status, text);
        std::ostringstream bytes;
        bytes << toResponse(reply, 11, false);
        const std::string written = bytes.str();
        socket.non_blocking(true, ignored);
        socket.write_some(asio::buffer(written), ignored);
    }
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

} // namespace

struct HttpServer::Impl
{
    const Config &config;
    Screen screen;
    Handler handler;
    Gate gate;
    int threads;
    // An event loop per thread, each connection on one of them, handed out in turn: one shared
    // loop had every thread contend for its queue. The first also accepts, takes the signals and
    // runs the timers.
    std::vector<std::unique_ptr<asio::io_context>> loops;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    asio::io_context &io;
    std::size_t nextLoop = 0;
    asio::thread_pool workers;
    tcp::acceptor acceptor{io};
    std::optional<asio::ssl::context> tls;
    asio::strand<asio::io_context::executor_type> graceStrand{asio::make_strand(io)};
    asio::steady_timer grace{graceStrand};
    std::vector<std::unique_ptr<asio::steady_timer>> periodic;

    std::atomic<bool> stopping{false};
    std::mutex trackersLock;
    std::list<std::shared_ptr<Tracker>> trackers;
    ClientCounts clients{config.maxConnectionsPerClient};
    // A connection whose descriptor reaches this is refused at once: the rest stays for the
    // database, mail, AI calls and the connections already open.
    int descriptorCeiling = 1 << 30;
    int spareDescriptor = -1; // given up to take and close a connection when none is left

    Impl(const Config &config, Screen screen, Handler handler, Gate gate, int threads)
        : config(config)
        , screen(std::move(screen))
        , handler(std::move(handler))
        , gate(std::move(gate))
        , threads(threads)
        , loops(makeLoops(threads))
        , io(*loops.front())
        , workers(std::size_t(threads))
    {
        for (auto &loop : loops)
            keepRunning.push_back(asio::make_work_guard(*loop));
    }

    static std::vector<std::unique_ptr<asio::io_context>> makeLoops(int count)
    {
        std::vector<std::unique_ptr<asio::io_context>> out;
        for (int i = 0; i < std::max(1, count); ++i)
            out.push_back(std::make_unique<asio::io_context>(1));
        return out;
    }

    ~Impl()
    {
        if (spareDescriptor >= 0)
            ::close(spareDescriptor);
    }

    // Runs `work` on the worker pool and resumes the awaiting coroutine on its own executor
    // with the result. (No lambda coroutine here: g++ 12 mishandles their captures.)
    template <typename Result, typename Work> auto onWorkers(Work work)
    {
        return asio::async_initiate<decltype(asio::use_awaitable), void(Result)>(
            [this](auto completion, Work work) {
                auto resume = asio::get_associated_executor(completion);
                auto guard = asio::make_work_guard(resume);
                asio::post(workers, [work = std::move(work), completion = std::move(completion),
                                     guard = std::move(guard)]() mutable {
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
        // Named, not a temporary: g++ 12 may destroy a temporary with a destructor twice when it
        // appears inside a co_await expression.
        asio::awaitable<Reply> handling = handler(std::move(request));
        co_return co_await asio::co_spawn(workers, std::move(handling), asio::use_awaitable);
    }

    asio::awaitable<std::optional<Reply>> checkFirst(Request &request)
    {
        Request *pending = &request;
        co_return co_await onWorkers<std::optional<Reply>>(
            [this, pending] { return gate(*pending); });
    }

    asio::awaitable<void> repeat(asio::steady_timer &timer, std::chrono::seconds interval,
                                 std::shared_ptr<std::function<void()>> work)
    {
        for (;;) {
            timer.expires_after(interval);
            auto [error] = co_await timer.async_wait(tuple);
            if (error || stopping)
                co_return;
            const std::function<void()> *job = work.get();
            co_await onWorkers<bool>([job] {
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
        boost::system::error_code error;
        std::string address = socket.remote_endpoint(error).address().to_string();
        if (config.trustForwardedFor) {
            const auto forwarded = header["X-Forwarded-For"];
            if (!forwarded.empty()) {
                const auto comma = forwarded.rfind(',');
                std::string_view last =
                    comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1);
                while (!last.empty() && last.front() == ' ')
                    last.remove_prefix(1);
                while (!last.empty() && last.back() == ' ')
                    last.remove_suffix(1);
                if (!last.empty() && last.size() <= 64)
                    address = std::string(last);
            }
        }
        return address;
    }

    // A HEAD answer carries the headers of the full answer and no body.
    template <typename Stream>
    asio::awaitable<bool> send(Stream &stream, Reply &reply, unsigned version, bool keepAlive,
                               bool headOnly = false)
    {
        auto response = toResponse(reply, version, keepAlive);
        if (headOnly) {
            http::response<http::empty_body> head{std::move(response.base())};
            auto [error, bytes] = co_await http::async_write(stream, head, tuple);
            co_return !error;
        }
        auto [error, bytes] = co_await http::async_write(stream, response, tuple);
        co_return !error;
    }

    // Answers with a refusal and ends the request loop; true: the client may still be sending.
    template <typename Stream>
    asio::awaitable<bool> refuse(Stream &stream, int status, const char *text, unsigned version)
    {
        Reply refused = refusal(status, text);
        co_await send(stream, refused, version, false);
        co_return true;
    }

    // The request loop of one connection, over plain TCP or TLS. True when it ended by refusing
    // a request whose body may still be arriving.
    template <typename Stream>
    asio::awaitable<bool> serve(Stream &stream, tcp::socket &socket, Deadline &deadline,
                                Tracker &tracker, ClientSlot &slot)
    {
        beast::flat_buffer buffer;
        for (bool first = true;; first = false) {
            if (stopping)
                co_return false;
            tracker.busy = false;
            // A kept-alive connection may wait long for its next request; once that begins, its
            // headers have the short limit, as on a new connection.
            if (!first && buffer.size() == 0) {
                deadline.after(config.idleTimeout);
                auto [idleError, n] = co_await stream.async_read_some(
                    buffer.prepare(beast::read_size(buffer, readBufferBytes)), tuple);
                if (idleError)
                    co_return false;
                buffer.commit(n);
            }
            http::request_parser<http::string_body> parser;
            parser.header_limit(std::uint32_t(config.maxHeaderBytes));
            parser.body_limit(config.maxBodyBytes);
            deadline.after(config.headerTimeout);
            auto [headerError, headerBytes] =
                co_await http::async_read_header(stream, buffer, parser, tuple);
            tracker.busy = true;
            if (headerError == http::error::header_limit)
                co_return co_await refuse(stream, 431, texts::tooLarge, 11);
            // An announced length over the limit ends the header read already.
            if (headerError == http::error::body_limit)
                co_return co_await refuse(stream, 413, texts::tooLarge, 11);
            if (headerError && malformed(headerError))
                co_return co_await refuse(stream, 400, texts::badRequest, 11);
            if (headerError)
                co_return false; // closed or timed out

            const auto &header = parser.get();
            if ((header.version() != 10 && header.version() != 11) || !plainTransferCoding(header))
                co_return co_await refuse(stream, 400, texts::badRequest, 11);
            const unsigned version = header.version();
            const bool headOnly = header.method() == http::verb::head;
            const std::string_view target = header.target();
            const auto question = target.find('?');
            Request request{std::string(header.method_string()),
                            std::string(target.substr(0, question)),
                            question == std::string_view::npos
                                ? std::string()
                                : std::string(target.substr(question + 1)),
                            std::string(header[http::field::authorization]),
                            {},
                            clientOf(socket, header),
                            {}};
            // Behind a proxy the client is known only now; a connection counts for the client of
            // its latest request.
            if (config.trustForwardedFor && !slot.moveTo(request.clientAddress, true))
                co_return co_await refuse(stream, 429, texts::tooMany, version);

            const RequestHead head{header.method_string(), request.path,
                                   parser.chunked() ? std::nullopt
                                                    : std::optional<std::uint64_t>(
                                                          parser.content_length().value_or(0))};
            HeadVerdict verdict = screen(head);
            if (verdict.refusal) {
                co_await send(stream, *verdict.refusal, version, false, headOnly);
                co_return true;
            }
            parser.body_limit(verdict.bodyLimit);
            if (verdict.tokenFirst) {
                // The handler may block: the time-out does not count it.
                deadline.never();
                std::optional<Reply> refused = co_await checkFirst(request);
                if (refused) {
                    co_await send(stream, *refused, version, false, headOnly);
                    co_return true;
                }
            }
            if (beast::iequals(header[http::field::expect], "100-continue")) {
                http::response<http::empty_body> proceed{http::status::continue_, 11};
                deadline.after(config.readTimeout);
                auto [e, n] = co_await http::async_write(stream, proceed, tuple);
                if (e)
                    co_return false;
            }
            if (!parser.is_done()) {
                const std::uint64_t expected = head.length ? *head.length : verdict.bodyLimit;
                deadline.after(config.headerTimeout +
                               std::chrono::seconds(expected / config.minBodyRate));
                // A push comes in a few reads of this size instead of hundreds of small ones.
                if (buffer.capacity() < readBufferBytes)
                    buffer.reserve(readBufferBytes);
                auto [bodyError, bodyBytes] =
                    co_await http::async_read(stream, buffer, parser, tuple);
                if (bodyError == http::error::body_limit)
                    co_return co_await refuse(stream, 413, texts::tooLarge, version);
                if (bodyError) {
                    // Past the deadline the socket is closed already; no one to answer.
                    if (socket.is_open() && bodyError != http::error::end_of_stream)
                        co_return co_await refuse(stream, 400, texts::badRequest, version);
                    co_return true;
                }
            }

            const bool keepAliveAsked = header.keep_alive();
            request.body = std::move(parser.get().body());
            const bool large = request.body.capacity() >= trimAfterBytes;
            // The handler may block on the database: it runs on the worker pool and the time-out
            // does not count it.
            deadline.never();
            Reply reply = co_await offload(std::move(request));
            if (large)
                ::malloc_trim(0);
            const bool keepAlive = keepAliveAsked && !stopping;
            deadline.after(config.readTimeout);
            if (!co_await send(stream, reply, version, keepAlive, headOnly) || !keepAlive)
                co_return false;
        }
    }

    // Reads what the client still sends after a refusal, for a while: closing with unread data
    // would reset the connection and the client would never see the refusal.
    asio::awaitable<void> drain(tcp::socket &socket, Deadline &deadline)
    {
        constexpr std::size_t most = 64 * 1024 * 1024;
        std::array<char, 16 * 1024> sink{};
        deadline.after(std::chrono::seconds(5));
        for (std::size_t total = 0; total < most;) {
            auto [error, n] = co_await socket.async_read_some(asio::buffer(sink), tuple);
            if (error)
                break;
            total += n;
        }
    }

    std::shared_ptr<Tracker> track(tcp::socket &socket)
    {
        auto tracker = std::make_shared<Tracker>(Tracker{socket.get_executor(), &socket, true});
        const std::scoped_lock lock(trackersLock);
        trackers.push_back(tracker);
        return tracker;
    }

    void untrack(const std::shared_ptr<Tracker> &tracker)
    {
        tracker->closed = true;
        bool last = false;
        {
            const std::scoped_lock lock(trackersLock);
            trackers.remove(tracker);
            last = trackers.empty();
        }
        if (last && stopping)
            asio::post(graceStrand, [this] { grace.cancel(); });
    }

    asio::awaitable<void> connection(tcp::socket socket)
    {
        // Behind a proxy every connection comes from the proxy: its address is counted but not
        // capped, and each request then counts for its forwarded client (in serve()).
        ClientSlot slot(clients);
        boost::system::error_code peerError;
        const std::string peer = socket.remote_endpoint(peerError).address().to_string();
        if (!slot.moveTo(config.trustForwardedFor ? "proxy " + peer : peer,
                         !config.trustForwardedFor)) {
            refuseAtOnce(socket, 429, texts::tooMany, tls.has_value());
            co_return;
        }
        tcp::socket plain(std::move(socket));
        Deadline deadline(plain);
        const auto tracker = track(plain);
        try {
            if (tls) {
                beast::ssl_stream<tcp::socket &> stream(plain, *tls);
                deadline.after(config.headerTimeout);
                auto [error] =
                    co_await stream.async_handshake(asio::ssl::stream_base::server, tuple);
                if (!error) {
                    co_await serve(stream, plain, deadline, *tracker, slot);
                    deadline.after(std::chrono::seconds(2));
                    co_await stream.async_shutdown(tuple);
                }
            } else {
                const bool refused = co_await serve(plain, plain, deadline, *tracker, slot);
                boost::system::error_code ignored;
                plain.shutdown(tcp::socket::shutdown_send, ignored);
                if (refused)
                    co_await drain(plain, deadline);
            }
        } catch (const std::exception &error) {
            logline::warn(std::string("connection ended: ") + error.what());
        }
        untrack(tracker);
    }

    asio::awaitable<void> accept()
    {
        for (;;) {
            asio::io_context &loop = *loops[nextLoop++ % loops.size()];
            auto [error, socket] = co_await acceptor.async_accept(loop, tuple);
            if (stopping || error == asio::error::operation_aborted)
                co_return;
            const bool outOfDescriptors =
                error == asio::error::no_descriptors ||
                error == boost::system::errc::too_many_files_open_in_system;
            if (outOfDescriptors && shedOne())
                continue;
            if (error) {
                // Nothing to shed: wait a little instead of spinning.
                asio::steady_timer pause(io, std::chrono::milliseconds(50));
                co_await pause.async_wait(tuple);
                continue;
            }
            if (socket.native_handle() >= descriptorCeiling) {
                refuseAtOnce(socket, 503, texts::unavailable, tls.has_value());
                continue;
            }
            const auto executor = socket.get_executor();
            asio::co_spawn(executor, connection(std::move(socket)), asio::detached);
        }
    }

    // With no descriptor left, the spare one makes room to take the oldest waiting connection
    // and refuse it, so the queue keeps moving and its clients learn at once. False when there
    // was none to give up.
    bool shedOne()
    {
        if (spareDescriptor < 0)
            return false;
        ::close(spareDescriptor);
        boost::system::error_code error;
        tcp::socket socket(io);
        acceptor.accept(socket, error); // the acceptor does not block
        if (!error)
            refuseAtOnce(socket, 503, texts::unavailable, tls.has_value());
        spareDescriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        return !error;
    }

    void stop()
    {
        if (stopping.exchange(true))
            return;
        logline::info("stopping: finishing the requests under way");
        boost::system::error_code ignored;
        acceptor.close(ignored);
        for (auto &timer : periodic)
            timer->cancel();
        // Each loop ends once its connections have.
        keepRunning.clear();
        std::list<std::shared_ptr<Tracker>> open;
        {
            const std::scoped_lock lock(trackersLock);
            open = trackers;
            // Armed before any connection can end, so the last one's cancel comes after it.
            if (!open.empty())
                asio::post(graceStrand, [this] {
                    grace.expires_after(config.shutdownGrace);
                    grace.async_wait([this](boost::system::error_code error) {
                        if (!error) {
                            logline::warn("requests still under way after the grace period; "
                                          "stopping anyway");
                            for (auto &loop : loops)
                                loop->stop();
                        }
                    });
                });
        }
        // A connection waiting for its next request is closed on its own strand; one with a
        // request under way answers it with "Connection: close" and ends.
        for (const auto &tracker : open) {
            asio::post(tracker->executor, [tracker] {
                if (!tracker->busy && !tracker->closed) {
                    boost::system::error_code e;
                    tracker->socket->cancel(e);
                }
            });
        }
    }
};

HttpServer::HttpServer(const Config &config, Screen screen, Handler handler, Gate gate,
                       int threads)
    : m_impl(std::make_unique<Impl>(config, std::move(screen), std::move(handler),
                                    std::move(gate), threads))
{ }

HttpServer::~HttpServer()
{
    m_impl->workers.join();
}

std::uint16_t HttpServer::bind()
{
    Impl &s = *m_impl;
    if (s.config.tls()) {
        s.tls.emplace(asio::ssl::context::tls_server);
        s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                           asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                           asio::ssl::context::no_tlsv1_1);
        // TLS 1.2 only with forward secrecy and an AEAD cipher; TLS 1.3's suites are all such.
        if (SSL_CTX_set_cipher_list(s.tls->native_handle(), tls12Suites) != 1)
            throw std::runtime_error("the TLS library offers none of the service's suites");
        s.tls->use_certificate_chain_file(s.config.tlsCert.string());
        s.tls->use_private_key_file(s.config.tlsKey.string(), asio::ssl::context::pem);
    }
    const tcp::endpoint endpoint(asio::ip::make_address(s.config.listenHost), s.config.listenPort);
    s.acceptor.open(endpoint.protocol());
    s.acceptor.set_option(asio::socket_base::reuse_address(true));
    s.acceptor.bind(endpoint);
    s.acceptor.listen(asio::socket_base::max_listen_connections);
    s.acceptor.non_blocking(true);

    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const auto limit = int(std::min<rlim_t>(files.rlim_cur, 1 << 30));
        s.descriptorCeiling = limit - std::max(64, limit / 16);
    }
    s.spareDescriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return s.acceptor.local_endpoint().port();
}

void HttpServer::every(std::chrono::seconds interval, std::function<void()> work)
{
    Impl &s = *m_impl;
    auto &timer = s.periodic.emplace_back(std::make_unique<asio::steady_timer>(s.io));
    asio::co_spawn(
        s.io, s.repeat(*timer, interval, std::make_shared<std::function<void()>>(std::move(work))),
        asio::detached);
}

void HttpServer::run()
{
    Impl &s = *m_impl;
    asio::signal_set signals(s.io, SIGTERM, SIGINT);
    signals.async_wait([&s](boost::system::error_code error, int) {
        if (!error)
            s.stop();
    });
    asio::co_spawn(s.io, s.accept(), asio::detached);

    std::vector<std::thread> running;
    for (std::size_t i = 1; i < s.loops.size(); ++i)
        running.emplace_back([&s, i] { s.loops[i]->run(); });
    s.io.run();
    for (auto &thread : running)
        thread.join();
}
