#include "ApiClient.h"

#include "AnswerReader.h"
#include "ApiBase.h"
#include "AuthTokens.h"
#include "PathSegment.h"
#include "SharedRenewal.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace {

// Replies are deleted later: the awaiting call resumes inside the reply's own finished().
struct LaterDeleter
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// Whether the transfer ended without a whole answer: nothing arrived, or the connection broke
// off or garbled during it. The errors Qt derives from an answer's status (400 among the
// protocol ones, the other 4xx and 5xx) are answers.
bool answerMissing(const QNetworkReply &reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return true;
    const int error = reply.error();
    const bool transport = error > QNetworkReply::NoError &&
                           error < QNetworkReply::ContentAccessDenied; // network and proxy
    return transport || error == QNetworkReply::ProtocolFailure;
}

} // namespace

struct ApiClient::Answer
{
    bool arrived = false;
    bool tooLarge = false; // broken off past AnswerReader::kMaxAnswerBytes
    int status = 0;
    QByteArray body;
    std::optional<qint64> retryAfterSeconds;
};

namespace {

// Retry-After in its seconds form; the date form is not sent by the service.
std::optional<qint64> retryAfterOf(const QNetworkReply &reply)
{
    const QByteArray value = reply.rawHeader("Retry-After").trimmed();
    bool ok = false;
    const qint64 seconds = value.toLongLong(&ok);
    if (!ok || seconds < 0)
        return std::nullopt;
    return seconds;
}

ServiceError rateLimited(qint64 retryAfterSeconds)
{
    // A slowed sign-in waits seconds: "1 分钟" would send the owner away for nothing.
    if (retryAfterSeconds < 60) {
        return {u"操作太频繁，请在 " + QString::number(std::max<qint64>(1, retryAfterSeconds)) +
                    u" 秒后再试",
                429};
    }
    const qint64 minutes = std::max<qint64>(1, (retryAfterSeconds + 59) / 60);
    return {u"操作太频繁，请在 " + QString::number(minutes) + u" 分钟后再试", 429};
}

} // namespace

ApiClient::ApiClient(QUrl base, TransferLimits limits, QNetworkAccessManager *network,
                     QObject *parent)
    : QObject(parent)
    , m_base(std::move(base))
    , m_baseAllowed(isAllowedApiBase(m_base))
    , m_limits(limits)
    , m_renewal(std::make_unique<SharedRenewal>())
    , m_network(network)
{ }

ApiClient::~ApiClient()
{
    // While the access manager still stands: an abort finishes a reply, and its call ends.
    for (const QPointer<QNetworkReply> &reply : std::exchange(m_underWay, {})) {
        if (reply)
            reply->abort();
    }
}

void ApiClient::setRefreshHandler(RefreshHandler handler)
{
    m_refreshHandler = std::move(handler);
}

QNetworkAccessManager &ApiClient::network()
{
    if (!m_network) {
        m_ownNetwork = std::make_unique<QNetworkAccessManager>();
        m_network = m_ownNetwork.get();
    }
    return *m_network;
}

QCoro::Task<ServiceResult> ApiClient::apiFetch(QString path, RequestOptions options)
{
    // A path that would leave its endpoint (a dot segment from an id) is never sent, nor a token
    // that would break out of its header.
    if (!m_baseAllowed || !isPlainRequestPath(path) ||
        (!options.token.isEmpty() && !isHeaderToken(options.token)))
        co_return ServiceResult::failure({errorMessage(std::nullopt), 0});
    const QUrl url(m_base.toString(QUrl::FullyEncoded) + path, QUrl::StrictMode);
    if (!url.isValid())
        co_return ServiceResult::failure({errorMessage(std::nullopt), 0});

    std::optional<QByteArray> body = std::move(options.bodyText);
    if (!body && options.body)
        body = dumpJson(*options.body);

    const std::chrono::milliseconds timeout =
        options.waitsForAi ? m_limits.awaitingAi : m_limits.ordinary;
    Answer answer = co_await send(url, options.method, body, options.token, timeout);
    if (!answer.arrived)
        co_return ServiceResult::failure(ServiceError::noConnection());

    if (answer.status == 401 && !answer.tooLarge && !options.token.isEmpty() && m_refreshHandler) {
        // A local first: g++ 12 miscompiles a lambda built inside the co_await expression.
        SharedRenewal::Handler renew = [handler = m_refreshHandler, refused = options.token] {
            return handler(refused);
        };
        const RenewalOutcome renewal = co_await m_renewal->run(std::move(renew));
        if (!renewal.answered)
            co_return ServiceResult::failure(ServiceError::noConnection());
        if (renewal.token && isHeaderToken(*renewal.token)) {
            answer = co_await send(url, options.method, body, *renewal.token, timeout);
            if (!answer.arrived)
                co_return ServiceResult::failure(ServiceError::noConnection());
        }
    }
    if (answer.tooLarge)
        co_return ServiceResult::failure(ServiceError::malformedAnswer(answer.status));
    if (answer.status == 429 && answer.retryAfterSeconds)
        co_return ServiceResult::failure(rateLimited(*answer.retryAfterSeconds));
    co_return AnswerReader::read(answer.status, answer.body);
}

QCoro::Task<ApiClient::Answer> ApiClient::send(QUrl url, QByteArray method,
                                               std::optional<QByteArray> body, QString token,
                                               std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setTransferTimeout(int(timeout.count()));
    // A token must never follow a redirect to another address: a 3xx is a failing answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // The client keeps nothing between calls: no cookies either way, no cache.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    std::unique_ptr<QNetworkReply, LaterDeleter> reply(
        body ? network().sendCustomRequest(request, method, *body)
             : network().sendCustomRequest(request, method));
    m_underWay.append(reply.get());
    // An answer that keeps coming is broken off as soon as it passes the cap, before it fills the
    // memory.
    const auto tooLarge = std::make_shared<bool>(false);
    QNetworkReply *const raw = reply.get();
    // However late this thread gets to the reply, reading pauses well past the cap, so memory
    // stays bounded.
    raw->setReadBufferSize(2 * AnswerReader::kMaxAnswerBytes);
    connect(raw, &QNetworkReply::readyRead, raw, [raw, tooLarge] {
        if (*tooLarge || raw->bytesAvailable() <= AnswerReader::kMaxAnswerBytes)
            return;
        *tooLarge = true;
        raw->abort();
    });
    // The transfer timeout above counts silence only; this one counts from the start.
    QTimer *const limit = new QTimer(raw);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, raw, &QNetworkReply::abort);
    limit->start(timeout);
    co_await reply.get();
    m_underWay.removeAll(reply.get());

    Answer answer;
    if (*tooLarge) {
        answer.arrived = true;
        answer.tooLarge = true;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        co_return answer;
    }
    if (answerMissing(*reply))
        co_return answer;
    answer.arrived = true;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.retryAfterSeconds = retryAfterOf(*reply);
    co_return answer;
}
