/*
 * Accepts connections on a loopback port and gives each its own thread, which reads one request,
 * records it, and answers as the current mode says. Tests set the reply and read the records under
 * m_lock, while the mode and the stop flag are atomic. Destruction raises the flag, wakes slow
 * answers and joins the serving thread, which in turn joins the client threads.
 */
#include "FakeAiEndpoint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Longer than any time limit the tests give the service.
constexpr std::chrono::seconds slowAnswer{30};

bool sendAll(int fd, const QByteArray &bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client that
        // has hung up, as after a timeout, into an error return instead of a SIGPIPE that would
        // end the test process.
        const ssize_t n =
            ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

QByteArray httpAnswer(int status, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") +
           "\r\nContent-Type: application/json\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

FakeAiEndpoint::FakeAiEndpoint()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was.
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(m_listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, because serve uses the listening socket at once.
    m_thread = std::thread([this] { serve(); });
}

FakeAiEndpoint::~FakeAiEndpoint()
{
    {
        // The flag is atomic, yet it is set under the lock: otherwise a slow answer could test it,
        // miss the notification just before starting to wait, and sleep out its full time.
        const std::scoped_lock lock(m_lock);
        m_stopping = true;
    }
    m_stop.notify_all();
    // Joined before the listener is closed, since serve polls that descriptor until it returns.
    m_thread.join();
    ::close(m_listener);
}

QByteArray FakeAiEndpoint::baseUrl() const
{
    return "http://127.0.0.1:" + QByteArray::number(m_port) + "/v1";
}

void FakeAiEndpoint::setReply(const QByteArray &text)
{
    const std::scoped_lock lock(m_lock);
    m_reply = text;
}

QList<QByteArray> FakeAiEndpoint::requests() const
{
    const std::scoped_lock lock(m_lock);
    return m_requests;
}

QList<QByteArray> FakeAiEndpoint::authorizations() const
{
    const std::scoped_lock lock(m_lock);
    return m_authorizations;
}

void FakeAiEndpoint::serve()
{
    while (!m_stopping) {
        pollfd waiting{m_listener, POLLIN, 0};
        // The 50 ms limit is how soon a stop is noticed when no client connects.
        if (::poll(&waiting, 1, 50) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        // Each on its own thread: a slow answer must not hold back the retry behind it.
        m_clients.emplace_back([this, client] {
            answer(client);
            ::close(client);
        });
    }
    // The client threads use this object's members, so they must end before serve does and
    // destruction goes on.
    for (std::thread &client : m_clients)
        client.join();
}

void FakeAiEndpoint::answer(int client)
{
    QByteArray bytes;
    qsizetype headEnd = -1;
    qsizetype length = 0;
    char buffer[16384];
    for (;;) {
        // The head may arrive in pieces, so the blank line is sought after each read until found;
        // the lengths are then parsed once. 15 is the length of "content-length:", as 14 is of
        // "authorization:" below.
        if (headEnd < 0 && (headEnd = bytes.indexOf("\r\n\r\n")) >= 0) {
            for (const QByteArray &line : bytes.left(headEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
        }
        // The 4 is the blank line's own bytes. Without a Content-Length, the request is complete
        // at the end of its head.
        if (headEnd >= 0 && bytes.size() - headEnd - 4 >= length)
            break;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        // A client that leaves before its request is whole is not recorded.
        if (n <= 0)
            return;
        bytes.append(buffer, n);
    }
    QByteArray authorization;
    for (const QByteArray &line : bytes.left(headEnd).split('\n')) {
        if (line.toLower().startsWith("authorization:"))
            authorization = line.mid(14).trimmed();
    }
    QByteArray reply;
    {
        // Recorded before any answer goes out, so a test that has its answer will find the request
        // in the list. The reply is copied to keep the lock from being held while sending.
        const std::scoped_lock lock(m_lock);
        m_requests.append(bytes.mid(headEnd + 4, length));
        m_authorizations.append(authorization);
        reply = m_reply;
    }

    switch (m_mode.load()) {
    case Mode::normal: {
        const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                                  {QStringLiteral("content"), QString::fromUtf8(reply)}};
        const QJsonObject choice{{QStringLiteral("index"), 0},
                                 {QStringLiteral("message"), message},
                                 {QStringLiteral("finish_reason"), QStringLiteral("stop")}};
        const QJsonObject body{{QStringLiteral("id"), QStringLiteral("chatcmpl-1")},
                               {QStringLiteral("object"), QStringLiteral("chat.completion")},
                               {QStringLiteral("choices"), QJsonArray{choice}}};
        sendAll(client, httpAnswer(200, QJsonDocument(body).toJson(QJsonDocument::Compact)));
        break;
    }
    case Mode::slow: {
        // Sends nothing; the connection just closes when the wait ends. Waiting releases m_lock,
        // so other requests are still recorded and answered meanwhile.
        std::unique_lock lock(m_lock);
        m_stop.wait_for(lock, slowAnswer, [this] { return m_stopping.load(); });
        break;
    }
    case Mode::error:
        sendAll(client, httpAnswer(500, R"({"error":{"message":"overloaded"}})"));
        break;
    case Mode::malformed:
        // The Content-Length fits the cut-off text, so the HTTP exchange succeeds and only the
        // JSON parsing fails.
        sendAll(client, httpAnswer(200, R"({"choices":[{"message":{"content":)"));
        break;
    }
}
