/*
 * Sends a ready-made HTTP request as raw bytes over a blocking socket, reads one answer back and
 * hands both to the wire recorder. Both exchange functions take the same path: connect, write
 * until the socket's buffer is empty, readAnswer(), then recorded(), which returns the answer it
 * was given. A connection that cannot be made yields a default HttpAnswer with status 0, and
 * nothing is recorded for it. The JSON accessors of HttpAnswer go through envelope(), which parses
 * the body anew at each call.
 */
#include "HttpExchange.h"

#include "support/WireRecord.h"

#include <QJsonDocument>
#include <QSslSocket>
#include <QTcpSocket>

#include <memory>

namespace {

constexpr int waitMs = 20000;

// Every answer of the real service is held to the API document; the tests' requests are not,
// as many are wrong on purpose.
HttpAnswer recorded(const QByteArray &request, HttpAnswer answer)
{
    wire::Exchange exchange{.source = "service"};
    const qsizetype lineEnd = request.indexOf("\r\n");
    // Bytes without a line end leave method and target empty: value() gives a default past the end
    // of the list instead of failing.
    const QList<QByteArray> line = request.left(lineEnd < 0 ? 0 : lineEnd).split(' ');
    exchange.method = line.value(0);
    wire::setTarget(exchange, line.value(1));
    const qsizetype headEnd = request.indexOf("\r\n\r\n");
    exchange.request = headEnd < 0 ? QByteArray() : request.mid(headEnd + 4);
    exchange.status = answer.status;
    exchange.answer = answer.body;
    wire::record(exchange);
    return answer;
}

} // namespace

// Reads until the head and Content-Length bytes of body are in, or the peer closes.
HttpAnswer readAnswer(QTcpSocket &socket, int waitMs)
{
    QByteArray bytes;
    qsizetype headEnd = -1;
    qsizetype length = -1;
    HttpAnswer answer;
    for (;;) {
        if (headEnd < 0) {
            headEnd = bytes.indexOf("\r\n\r\n");
            if (headEnd >= 0) {
                const QList<QByteArray> lines = bytes.left(headEnd).split('\n');
                // "HTTP/1.1 404 Not Found" splits into four parts, of which the second gives 404;
                // trimmed() takes off the '\r' that splitting at '\n' leaves.
                const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
                answer.status = status.value(1).toInt();
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const QByteArray line = lines[i].trimmed();
                    const qsizetype colon = line.indexOf(':');
                    if (colon > 0)
                        answer.headers.append(
                            {line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
                }
                length = answer.header("content-length").toLongLong();
            }
        }
        // The 4 is the blank line's "\r\n\r\n": a head ending at 20 with a length of 5 is complete
        // at 29 bytes. Without a Content-Length the length is 0, so the answer ends with its head.
        if (headEnd >= 0 && bytes.size() - headEnd - 4 >= length) {
            answer.body = bytes.mid(headEnd + 4, length);
            return answer;
        }
        // Bytes already buffered are taken first, as waitForReadyRead() reports only new ones. The
        // wait starts afresh for each piece, so a slow answer may take longer than `waitMs` in
        // all.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(waitMs))
            break;
        bytes += socket.readAll();
    }
    // A whole head keeps its status even when the body was cut short; the body then stays empty.
    if (headEnd < 0)
        answer.status = 0;
    return answer;
}

HttpAnswer exchangeFrom(const QHostAddress &local, quint16 port, const QByteArray &request,
                        int waitMs)
{
    QTcpSocket socket;
    // Binding must come before connecting, as it fixes the source address; the port is left to the
    // system.
    if (!socket.bind(local))
        return {};
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(waitMs))
        return {};
    socket.write(request);
    // One wait may cover only part of the request. When it fails, the answer is still read, as the
    // peer may have replied before taking everything.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(waitMs))
            break;
    }
    return recorded(request, readAnswer(socket, waitMs));
}

QByteArray HttpAnswer::header(QByteArrayView name) const
{
    // The first of several headers with the same name wins.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QJsonObject HttpAnswer::envelope() const
{
    return QJsonDocument::fromJson(body).object();
}

bool HttpAnswer::success() const
{
    // Only a JSON true counts; a missing field or the string "true" gives false.
    return envelope().value(QLatin1String("success")).toBool(false);
}

QString HttpAnswer::error() const
{
    return envelope().value(QLatin1String("error")).toString();
}

QJsonObject HttpAnswer::data() const
{
    return envelope().value(QLatin1String("data")).toObject();
}

HttpAnswer exchange(quint16 port, const QByteArray &request, bool tls)
{
    std::unique_ptr<QTcpSocket> socket;
    if (tls) {
        auto ssl = std::make_unique<QSslSocket>();
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        // This one wait covers both the TCP connection and the TLS handshake.
        if (!ssl->waitForEncrypted(waitMs))
            return {};
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket->waitForConnected(waitMs))
            return {};
    }
    socket->write(request);
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(waitMs))
            break;
    }
    return recorded(request, readAnswer(*socket, waitMs));
}

QByteArray httpRequest(const QByteArray &method, const QByteArray &path, const QByteArray &body,
                       const QString &token,
                       const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    QByteArray out = method + ' ' + path +
                     " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "Content-Type: application/json\r\nConnection: close\r\n";
    if (!token.isEmpty())
        out += "Authorization: Bearer " + token.toUtf8() + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    // The length is sent for an empty body too, as 0. Caller headers are added to the fixed ones
    // above, not put in their place.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return out;
}
