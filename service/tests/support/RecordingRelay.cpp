/*
 * Listens on a loopback port and carries each request to the service and its answer back,
 * recording the pair on the way. A Relayed object buffers what its client sends; next() cuts one
 * whole message off the buffer and sends it on a new socket, and finish() records the outcome,
 * writes the answer back and calls next() for what is still buffered. One request per client
 * connection is under way at a time, so answers keep the order of the requests. All of it is
 * driven by socket signals and needs a running event loop.
 */
#include "RecordingRelay.h"

#include "support/WireRecord.h"

#include <QPointer>
#include <QTcpSocket>

namespace {

// The length of the whole message at the start of `bytes` (head and Content-Length bytes of
// body); -1 while it is not all in.
qsizetype messageLength(const QByteArray &bytes)
{
    const qsizetype headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return -1;
    qsizetype length = 0;
    for (const QByteArray &line : bytes.left(headEnd).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 &&
            line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0)
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // With the head ending at 50 and a length of 10 the total is 64: 60 bytes give -1, while 70
    // give 64 and leave 6 for the next message.
    const qsizetype total = headEnd + 4 + length;
    return bytes.size() >= total ? total : -1;
}

QByteArray bodyOf(const QByteArray &message)
{
    return message.mid(message.indexOf("\r\n\r\n") + 4);
}

// One connection of the program's: its requests one at a time, each to the service on a fresh
// connection. Lives as long as the program's socket.
class Relayed : public QObject
{
public:
    Relayed(QTcpSocket *client, quint16 servicePort)
        : QObject(client)
        , m_client(client)
        , m_servicePort(servicePort)
    {
        connect(client, &QTcpSocket::readyRead, this, [this] {
            m_received.append(m_client->readAll());
            next();
        });
        // Deleting the socket also deletes this object, its child, and with it an upstream socket
        // still open.
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

private:
    void next()
    {
        const qsizetype length = messageLength(m_received);
        // While a request is under way new bytes just wait in m_received; finish() calls next()
        // again to pick them up.
        if (m_upstream || length < 0)
            return;
        m_request = m_received.left(length);
        m_received.remove(0, length);
        m_answer.clear();
        m_upstream = new QTcpSocket(this);
        connect(m_upstream, &QTcpSocket::connected, this, [this] { m_upstream->write(m_request); });
        connect(m_upstream, &QTcpSocket::readyRead, this, [this] {
            m_answer.append(m_upstream->readAll());
            if (messageLength(m_answer) >= 0)
                finish();
        });
        // A whole answer, a close and an error each end the request, and more than one of them can
        // occur for the same socket.
        connect(m_upstream, &QTcpSocket::disconnected, this, &Relayed::finish);
        connect(m_upstream, &QTcpSocket::errorOccurred, this, &Relayed::finish);
        m_upstream->connectToHost(QHostAddress::LocalHost, m_servicePort);
    }

    void finish()
    {
        if (!m_upstream)
            return;
        // Cutting the signals first keeps late ones of this socket from ending the next request.
        // It is deleted later because finish() runs inside one of its signals, and the pointer is
        // cleared now because next() does nothing while it is set.
        m_upstream->disconnect(this);
        m_upstream->deleteLater();
        m_upstream = nullptr;

        const qsizetype end = messageLength(m_answer);
        wire::Exchange exchange{.source = "service"};
        const QList<QByteArray> line = m_request.left(m_request.indexOf("\r\n")).split(' ');
        exchange.method = line.value(0);
        wire::setTarget(exchange, line.value(1));
        exchange.request = bodyOf(m_request);
        exchange.checkRequest = true;
        if (end >= 0) {
            exchange.status = m_answer.left(m_answer.indexOf("\r\n")).split(' ').value(1).toInt();
            exchange.answer = bodyOf(m_answer.left(end));
        }
        wire::record(exchange);
        // A partial answer is recorded without status or body and not passed on; the program sees
        // its connection close instead.
        if (end < 0) {
            m_client->disconnectFromHost();
            return;
        }
        m_client->write(m_answer.left(end));
        next();
    }

    QTcpSocket *m_client;
    quint16 m_servicePort;
    QByteArray m_received;
    QByteArray m_request;
    QByteArray m_answer;
    QPointer<QTcpSocket> m_upstream;
};

} // namespace

RecordingRelay::RecordingRelay(quint16 servicePort, QObject *parent)
    : QObject(parent)
    , m_servicePort(servicePort)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        // Each Relayed belongs to its client socket.
        while (QTcpSocket *client = m_server.nextPendingConnection())
            new Relayed(client, m_servicePort);
    });
    m_server.listen(QHostAddress::LocalHost, 0);
}
