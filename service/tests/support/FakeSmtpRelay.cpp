/*
 * Runs a small SMTP server on a thread of its own and keeps the text of each mail it takes.
 * serve() accepts one client at a time and hands it to converse(), which reads through readUntil()
 * and replies through sendAll(). The mail list is shared with the callers' threads under m_lock,
 * while m_stopping tells the serving thread to end. The port outlives stop(), so a later start()
 * binds the same one.
 */
#include "FakeSmtpRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool sendAll(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // One send may take only part of the bytes, so the loop goes on from `sent`. MSG_NOSIGNAL
        // turns a vanished peer into an error return instead of a SIGPIPE that would end the
        // process.
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Reads up to and including `end`, which is left out of the result; false when the peer is gone
// or has been silent for 10 s.
bool readUntil(int fd, QByteArray &pending, const QByteArray &end, QByteArray *out)
{
    for (;;) {
        const qsizetype at = pending.indexOf(end);
        if (at >= 0) {
            *out = pending.left(at);
            // What follows `end` stays in `pending` for the next call: with "\r\n" as the end,
            // "NOOP\r\nQU" gives "NOOP" and leaves "QU".
            pending.remove(0, at + end.size());
            return true;
        }
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        pending.append(buffer, n);
    }
}

} // namespace

FakeSmtpRelay::FakeSmtpRelay()
{
    start();
}

FakeSmtpRelay::~FakeSmtpRelay()
{
    stop();
}

QByteArray FakeSmtpRelay::url() const
{
    return "smtp://127.0.0.1:" + QByteArray::number(m_port);
}

bool FakeSmtpRelay::start()
{
    if (m_listener >= 0)
        return true;
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // m_port is 0 the first time, so the kernel picks a free port; getsockname below learns it,
    // and later starts ask for it again.
    address.sin_port = htons(m_port);
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Must be cleared before the thread starts, or serve() would return at once after an earlier
    // stop().
    m_stopping = false;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void FakeSmtpRelay::stop()
{
    if (m_listener < 0)
        return;
    m_stopping = true;
    // Joined before the listener is closed, as serve() still polls it; a conversation under way is
    // finished first.
    m_thread.join();
    ::close(m_listener);
    m_listener = -1;
}

QList<QByteArray> FakeSmtpRelay::mails() const
{
    const std::scoped_lock lock(m_lock);
    return m_mails;
}

QList<QByteArray> FakeSmtpRelay::mailsTo(const QByteArray &recipient) const
{
    QList<QByteArray> found;
    for (const QByteArray &mail : mails()) {
        const QByteArray header = "To: <" + recipient + ">\r\n";
        const QByteArray line = "\r\n" + header;
        // The first header has no line break before it, hence the separate startsWith; elsewhere
        // the break keeps "Reply-To: <...>" from matching.
        if (mail.startsWith(header) || mail.contains(line))
            found.append(mail);
    }
    return found;
}

void FakeSmtpRelay::serve()
{
    while (!m_stopping) {
        pollfd waiting{m_listener, POLLIN, 0};
        // The 20 ms limit lets the loop notice m_stopping when no client comes.
        if (::poll(&waiting, 1, 20) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        converse(client);
        ::close(client);
    }
}

void FakeSmtpRelay::converse(int client)
{
    QByteArray pending;
    if (!sendAll(client, "220 fake-relay ready\r\n"))
        return;
    for (QByteArray line; readUntil(client, pending, "\r\n", &line);) {
        const QByteArray verb = line.left(4).toUpper();
        if (verb == "DATA") {
            QByteArray text;
            if (!sendAll(client, "354 go on\r\n") ||
                !readUntil(client, pending, "\r\n.\r\n", &text))
                return;
            {
                const std::scoped_lock lock(m_lock);
                m_mails.append(text);
            }
            sendAll(client, "250 kept\r\n");
        } else if (verb == "QUIT") {
            sendAll(client, "221 bye\r\n");
            // serve() closes the socket after every return from here.
            return;
        } else if (!sendAll(client, "250 fake-relay\r\n")) {
            return;
        }
    }
}
