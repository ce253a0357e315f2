/*
 * Plays an HTTP service on loopback for tests. Each request handled is copied into a record,
 * stored and announced, then either parked on its route or answered at once. The answer comes from
 * the route's script, its fixed answer or the default behaviour, is passed to wire::record, and is
 * then written to the socket as raw bytes. Sockets kept for later, by a hold, a delay or an
 * endless answer, sit in a QPointer because the client may close them in the meantime.
 */
#include "FakeService.h"

#include "Golden.h"
#include "WireRecord.h"

#include <QHttpServerRequest>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Gives keys such as "GET /chat/history". Lookup is by exact text, so a test must name the path
// percent-encoded, the way handleRequest() records it.
QString routeKey(const QByteArray &method, const QString &path)
{
    return QString::fromLatin1(method) + u' ' + path;
}

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    default: return "OTHER";
    }
}

QByteArray responseBytes(const FakeAnswer &answer)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " Fake\r\n";
    // An empty 204 carries neither header, as HTTP allows no Content-Length there. Any other empty
    // answer still says Content-Length: 0; without it the client would wait for a body on a
    // connection that stays open.
    if (!answer.body.isEmpty() || answer.status != 204) {
        out += "Content-Type: " + answer.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    }
    for (const auto &[name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    out += "\r\n";
    return out + answer.body;
}

} // namespace

char *toString(const ServiceError &error)
{
    // QTest frees this string with delete[], which matches the allocation made by qstrdup().
    return qstrdup(QStringLiteral("ServiceError{\"%1\", %2}")
                       .arg(error.message)
                       .arg(error.status)
                       .toUtf8()
                       .constData());
}

QByteArray RecordedRequest::header(QByteArrayView name) const
{
    // When a header is repeated, the first one wins.
    for (const auto &[key, value] : headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(QByteArrayView name) const
{
    return std::any_of(headers.cbegin(), headers.cend(), [name](const auto &header) {
        return QByteArrayView(header.first).compare(name, Qt::CaseInsensitive) == 0;
    });
}

QString RecordedRequest::bearer() const
{
    const QByteArray value = header("Authorization");
    // The scheme is matched with its exact case and one space; mid(7) skips those seven
    // characters.
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

OrderedJson RecordedRequest::json() const
{
    return OrderedJson::parse(body.cbegin(), body.cend(), nullptr, false);
}

FakeAnswer FakeAnswer::ok(OrderedJson data)
{
    FakeAnswer answer = json(200, {{"success", true}, {"data", std::move(data)}});
    // json() leaves the flag off, so it is set here, where the body is known to have the service's
    // envelope.
    answer.inContract = true;
    return answer;
}

FakeAnswer FakeAnswer::failure(int status, const QString &error)
{
    FakeAnswer answer = json(status, {{"success", false}, {"error", toJson(error)}});
    answer.inContract = true;
    return answer;
}

FakeAnswer FakeAnswer::json(int status, const OrderedJson &body)
{
    FakeAnswer answer;
    answer.status = status;
    answer.body = dumpJson(body);
    return answer;
}

FakeAnswer FakeAnswer::text(int status, QByteArray body)
{
    FakeAnswer answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = "text/plain";
    return answer;
}

FakeAnswer FakeAnswer::noContent()
{
    FakeAnswer answer;
    answer.status = 204;
    return answer;
}

FakeAnswer FakeAnswer::cutOff()
{
    FakeAnswer answer = ok({{"reply", "这条回答不会完整到达"}});
    answer.cut = Cut::MidAnswer;
    // ok() turned the check on; it goes off again because the client never gets this answer whole.
    answer.inContract = false;
    return answer;
}

FakeAnswer FakeAnswer::neverEnding(qint64 upTo)
{
    FakeAnswer answer;
    // Opening brackets only nest deeper, so however many chunks arrive the JSON value is never
    // complete.
    answer.body = QByteArray(64 * 1024, '[');
    answer.endless = true;
    answer.endlessUpTo = upTo;
    return answer;
}

FakeAnswer FakeAnswer::after(std::chrono::milliseconds wait) const
{
    FakeAnswer answer = *this;
    answer.delay = wait;
    return answer;
}

FakeAnswer FakeAnswer::outsideContract() const
{
    FakeAnswer answer = *this;
    answer.inContract = false;
    return answer;
}

FakeService::FakeService(Transport transport, QObject *parent)
    : QAbstractHttpServer(parent)
{
    const bool tls = transport == Transport::UntrustedTls;
    if (tls) {
        // TLS is set up before listening, so the first connection already finds the certificate in
        // place.
        sslSetup(QSslCertificate(testData(QStringLiteral("tls/selfsigned.crt"))),
                 QSslKey(testData(QStringLiteral("tls/selfsigned.key")), QSsl::Rsa));
    }
    // Port 0 lets the system pick a free port, so the base URL can only be put together
    // afterwards.
    const quint16 port = listen(QHostAddress::LocalHost, 0);
    Q_ASSERT_X(port != 0, "FakeService", "could not listen on loopback");
    m_base = QUrl(QStringLiteral("%1://127.0.0.1:%2/api")
                      .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
                      .arg(port));
}

FakeService::~FakeService() = default;

QUrl FakeService::base() const
{
    return m_base;
}

void FakeService::script(const QByteArray &method, const QString &path, FakeAnswer answer)
{
    m_routes[routeKey(method, path)].scripted.push_back(std::move(answer));
}

void FakeService::setAnswer(const QByteArray &method, const QString &path, FakeAnswer answer)
{
    m_routes[routeKey(method, path)].fixed = std::move(answer);
}

QList<RecordedRequest> FakeService::requests(const QByteArray &method, const QString &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_requests) {
        if (request.method == method && request.path == path)
            matching.append(request);
    }
    return matching;
}

qsizetype FakeService::count(const QByteArray &method, const QString &path) const
{
    return requests(method, path).size();
}

bool FakeService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    const QUrl url = request.url();
    recorded.path = url.path(QUrl::FullyEncoded);
    // "/api/auth/login" is recorded as "/auth/login", the form in which tests key their routes; a
    // path outside the base is kept whole.
    if (recorded.path.startsWith(m_base.path()))
        recorded.path.remove(0, m_base.path().size());
    recorded.query = url.query(QUrl::FullyEncoded);
    recorded.headers = request.headers();
    recorded.body = request.body();
    // The request line, the headers and the body as they came.
    m_bytesReceived += recorded.method.size() +
                       url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority).size() +
                       qsizetype(sizeof(" HTTP/1.1\r\n\r\n") - 1) + recorded.body.size();
    for (const auto &[name, value] : recorded.headers)
        m_bytesReceived += name.size() + 2 + value.size() + 2;
    // Stored before the signal, so a slot connected directly already finds the request in
    // requests().
    m_requests.append(recorded);
    Q_EMIT requestReceived();

    // Looked up only after the signal: a hold() or script() called from a slot still applies to
    // this request, and no reference into the hash is kept while a slot may add routes.
    Route &route = m_routes[routeKey(recorded.method, recorded.path)];
    if (route.held)
        route.waiting.emplace_back(socket, recorded);
    else
        answer(socket, recorded);
    // True tells QAbstractHttpServer that the request is taken, even when it is only parked; false
    // would send it on to missingHandler().
    return true;
}

void FakeService::hold(const QByteArray &method, const QString &path)
{
    m_routes[routeKey(method, path)].held = true;
}

void FakeService::release(const QByteArray &method, const QString &path)
{
    Route &route = m_routes[routeKey(method, path)];
    route.held = false;
    // The list is detached before any answer goes out, so the route is already empty and open
    // while the loop runs. A request whose client has gone is skipped and uses up no scripted
    // answer.
    for (auto &[socket, request] : std::exchange(route.waiting, {})) {
        if (socket)
            answer(socket, request);
    }
}

void FakeService::drop(const QByteArray &method, const QString &path)
{
    Route &route = m_routes[routeKey(method, path)];
    route.held = false;
    // The requests still go to wire::record, without a reply. Their sockets are not closed here,
    // so a client is left waiting rather than told of a failure.
    for (const auto &[socket, request] : std::exchange(route.waiting, {}))
        record(request, nullptr);
}

// Every request the program sends is held to the API document, and so is every answer of
// this fake that claims to be one the service gives.
void FakeService::record(const RecordedRequest &request, const FakeAnswer *reply) const
{
    wire::Exchange exchange{.source = "fake"};
    exchange.method = request.method;
    exchange.path = (m_base.path() + request.path).toLatin1();
    exchange.query = request.query.toLatin1();
    exchange.request = request.body;
    exchange.checkRequest = true;
    // Without a reply only the request is marked for checking. With one, the answer is checked
    // only if it claims to be in the contract.
    if (reply) {
        exchange.status = reply->status;
        exchange.answer = reply->body;
        exchange.checkAnswer = reply->inContract;
    }
    wire::record(exchange);
}

// Picks the reply when the request is answered, not when it arrives, so a script added during a
// hold still counts. With two scripted answers and a fixed one, requests one and two take the
// scripted ones and the third gets the fixed one.
void FakeService::answer(QTcpSocket *socket, const RecordedRequest &request)
{
    Route &route = m_routes[routeKey(request.method, request.path)];
    FakeAnswer reply;
    if (!route.scripted.empty()) {
        reply = std::move(route.scripted.front());
        // Taken off the queue before any delay, so a second request arriving during the wait gets
        // the next answer, not the same one.
        route.scripted.pop_front();
    } else if (route.fixed) {
        reply = *route.fixed;
    } else {
        reply = defaultAnswer(request);
    }
    // Recorded before sending, so the exchange is noted in full even if the answer is delayed or
    // cut, or the client leaves.
    record(request, &reply);

    if (reply.delay.count() > 0) {
        // The client may give up meanwhile; its socket is then gone.
        QTimer::singleShot(reply.delay, this, [this, socket = QPointer<QTcpSocket>(socket), reply] {
            if (socket)
                send(socket, reply);
        });
    } else {
        send(socket, reply);
    }
}

void FakeService::missingHandler(const QHttpServerRequest &, QTcpSocket *socket)
{
    send(socket, FakeAnswer::failure(404, QStringLiteral("未找到")));
}

void FakeService::send(QTcpSocket *socket, const FakeAnswer &answer)
{
    if (!socket->isOpen())
        return;
    if (answer.endless) {
        sendEndless(socket, answer);
        return;
    }
    const QByteArray bytes = responseBytes(answer);
    m_bytesAnswered += bytes.size();
    if (answer.cut == FakeAnswer::Cut::None) {
        socket->write(bytes);
        return;
    }
    // Drops half the body and one byte more, so even a one-byte body is lost. Of 21 bytes, 11 are
    // held back and 10 sent, while Content-Length still says 21, which is how the client can tell.
    socket->write(bytes.first(bytes.size() - answer.body.size() / 2 - 1));
    // Closing after what was written, so the client reads the headers, then loses the rest.
    socket->disconnectFromHost();
}

void FakeService::sendEndless(QTcpSocket *socket, const FakeAnswer &answer)
{
    socket->write("HTTP/1.1 200 Fake\r\nContent-Type: " + answer.contentType +
                  "\r\nTransfer-Encoding: chunked\r\n\r\n");
    // A chunk is its size in hexadecimal, the data and a line end: 65536 bytes go out under
    // "10000". The closing zero-size chunk is never sent, so the answer stays unfinished even
    // after the limit.
    const QByteArray chunk =
        QByteArray::number(answer.body.size(), 16) + "\r\n" + answer.body + "\r\n";
    // A little at a time, as the client reads, so the fake itself holds little.
    const auto more = [this, socket = QPointer<QTcpSocket>(socket), chunk,
                       upTo = answer.endlessUpTo] {
        // Stops while four chunks are unsent; bytesWritten then calls it again as the client
        // reads. The limit is tested before each whole chunk, so it can be passed: with 65545-byte
        // chunks and a limit of 100000, counting from zero, two go out, 131090 bytes in all.
        while (socket && socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() < 4 * chunk.size() && m_endlessBytes < upTo) {
            socket->write(chunk);
            m_endlessBytes += chunk.size();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, this, more);
    more();
}
