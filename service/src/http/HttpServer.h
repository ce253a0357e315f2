#pragma once

#include "base/Config.h"

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct HeadVerdict;
struct Reply;
struct Request;
struct RequestHead;

// The connection loop: HTTP/1.1 over TCP or TLS, with keep-alive, size limits and time-outs.
// It reads a whole request, hands it to `handler` on the worker pool and writes the reply; it
// holds no business logic. Each of its threads runs an event loop of its own, and accepted
// connections are handed to them in turn. Slow and greedy clients are bounded here: connections
// per client address, a short time for headers, a minimum body rate, and the newest connection
// refused when descriptors run short. SIGTERM and SIGINT stop it after the requests under way.
class HttpServer
{
public:
    // On the loop, once the headers are in: whether the route exists and how much body it takes.
    using Screen = std::function<HeadVerdict(const RequestHead &)>;
    // Started on the worker pool. What it awaits (an AI, a password hash) runs elsewhere and
    // resumes it on that pool, so a worker never waits on it.
    using Handler = std::function<boost::asio::awaitable<Reply>(Request)>;
    // Blocking, before a large body is read: checks the request's token (see HeadVerdict).
    using Gate = std::function<std::optional<Reply>(Request &)>;
    // Blocking work is run here; the loop itself never waits on it.
    using Offload = std::function<void(std::function<void()>)>;

    HttpServer(const Config &config, Screen screen, Handler handler, Gate gate, int threads);
    ~HttpServer();

    // Binds the listening socket and yields its port (the chosen one for port 0). Throws when
    // the address cannot be had, or the TLS files cannot be read.
    std::uint16_t bind();
    // Every `interval`, `work` runs on the worker pool (the clean-up of expired rows).
    void every(std::chrono::seconds interval, std::function<void()> work);
    // Serves until a stop signal, then lets the requests under way finish.
    void run();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
