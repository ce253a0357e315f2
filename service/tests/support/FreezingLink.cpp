/*
 * Relays bytes between TCP clients on the loopback address and a Unix socket, and can stop
 * relaying while the connections stay open. listen() starts an accepting thread, which gives each
 * client a pump() thread with its own connection to the server. The pumps watch m_frozen and
 * m_stopping between short waits, and the destructor joins them all.
 */
#include "FreezingLink.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <array>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

FreezingLink::FreezingLink(QString socketPath)
    : m_socketPath(std::move(socketPath))
{ }

FreezingLink::~FreezingLink()
{
    m_stopping = true;
    if (m_listener >= 0)
        ::shutdown(m_listener, SHUT_RDWR);
    // The acceptor goes first because it adds to m_pumps; once it has ended, the list below can no
    // longer grow.
    if (m_acceptor.joinable())
        m_acceptor.join();
    if (m_listener >= 0)
        ::close(m_listener);
    const std::scoped_lock lock(m_lock);
    for (auto &thread : m_pumps)
        thread.join();
}

// Builds the PostgreSQL socket path from a connection string: "host=/tmp/pg port=5433" gives
// "/tmp/pg/.s.PGSQL.5433", and without a port the name ends in 5432.
QString FreezingLink::socketOf(const QString &address)
{
    static const QRegularExpression host(QStringLiteral("host=(\\S+)"));
    static const QRegularExpression port(QStringLiteral("port=(\\d+)"));
    const QString portText = port.match(address).captured(1);
    return host.match(address).captured(1) + QStringLiteral("/.s.PGSQL.") +
           (portText.isEmpty() ? QStringLiteral("5432") : portText);
}

bool FreezingLink::listen()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // No port is set, so the kernel chooses one and getsockname reports it. After a failure the
    // destructor closes any listener left open.
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(m_listener, 64) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
    return true;
}

void FreezingLink::acceptLoop()
{
    while (!m_stopping) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const std::scoped_lock lock(m_lock);
        m_pumps.emplace_back([this, client] { pump(client); });
    }
}

void FreezingLink::pump(int client)
{
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = m_socketPath.toUtf8();
    // The address starts zeroed and its last byte is never written, so the path stays terminated.
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    if (server < 0 ||
        ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(client);
        if (server >= 0)
            ::close(server);
        return;
    }
    std::array<char, 64 * 1024> bytes{};
    // Small steps, so freezing takes effect between any two pieces.
    while (!m_stopping) {
        // Nothing is read while frozen, so data waits in the socket buffers and neither end sees a
        // close. The loop still checks m_stopping, so a frozen link can be destroyed.
        if (m_frozen) {
            ::usleep(10000);
            continue;
        }
        std::array<pollfd, 2> ends{pollfd{client, POLLIN, 0}, pollfd{server, POLLIN, 0}};
        if (::poll(ends.data(), ends.size(), 50) <= 0)
            continue;
        bool closed = false;
        for (int side = 0; side < 2 && !closed && !m_frozen; ++side) {
            // Hang-ups and errors count as readable too, so that the read below reports the end of
            // the connection.
            if (!(ends[std::size_t(side)].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const int from = side == 0 ? client : server;
            const int to = side == 0 ? server : client;
            const ssize_t n = ::read(from, bytes.data(), bytes.size());
            // Zero means that this side has closed; either side ending takes down both sockets.
            if (n <= 0) {
                closed = true;
                break;
            }
            // A piece already read is sent whole, even if freezing starts meanwhile, so no bytes
            // are lost from the stream.
            for (ssize_t sent = 0; sent < n;) {
                const ssize_t w =
                    ::send(to, bytes.data() + sent, std::size_t(n - sent), MSG_NOSIGNAL);
                if (w <= 0) {
                    closed = true;
                    break;
                }
                sent += w;
            }
        }
        if (closed)
            break;
    }
    ::close(client);
    ::close(server);
}
