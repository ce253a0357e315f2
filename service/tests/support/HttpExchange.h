#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpSocket>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

// One HTTP answer as it came off the wire.
struct HttpAnswer
{
    int status = 0; // 0: no answer (connection refused or closed first)
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    [[nodiscard]] QByteArray header(QByteArrayView name) const;
    [[nodiscard]] QJsonObject envelope() const; // the body as an object; empty when it is not one
    [[nodiscard]] bool success() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] QJsonObject data() const;
};

// Writes `request` (a whole HTTP/1.1 request as bytes) to host:port, over TLS when asked (any
// certificate taken), and reads one answer.
HttpAnswer exchange(quint16 port, const QByteArray &request, bool tls = false);

// The same from a chosen local address (another 127.x.y.z is another client), waiting at most
// `waitMs` for each step.
HttpAnswer exchangeFrom(const QHostAddress &local, quint16 port, const QByteArray &request,
                        int waitMs);
// Reads one answer from a connected socket, waiting at most `waitMs` for each piece.
HttpAnswer readAnswer(QTcpSocket &socket, int waitMs);

// A request with a JSON body and optional bearer token; "Connection: close".
QByteArray httpRequest(const QByteArray &method, const QByteArray &path, const QByteArray &body,
                       const QString &token = {},
                       const QList<std::pair<QByteArray, QByteArray>> &headers = {});
