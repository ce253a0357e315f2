#include "ApiClient.h"

#include "ApiBase.h"
#include "PathSegment.h"
#include "SharedRenewal.h"
#include "journal/JsonParse.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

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

// Reads an answer by the envelope's rules.
ServiceResult readAnswer(int status, const QByteArray &bytes)
{
    OrderedJson body = parseJson(bytes);
    // An empty body or one that is not JSON counts as none.
    const bool hasBody = !bytes.isEmpty() && !body.is_discarded();

    const bool statusOk = status >= 200 && status <= 299;
    bool successFalse = false;
    if (hasBody && body.is_object()) {
        const auto success = body.find("success");
        successFalse = success != body.end() && success->is_boolean() && !success->get<bool>();
    }
    if (!statusOk || successFalse) {
        if (hasBody && body.is_object()) {
            const auto error = body.find("error");
            if (error != body.end() && !error->is_null()) {
                // A text as it is; any other value as its JSON text.
                const QString message =
                    error->is_string() ? fromJson(*error) : QString::fromUtf8(dumpJson(*error));
                return ServiceResult::failure({message, status});
            }
        }
        return ServiceResult::failure(ServiceError::requestFailed(status));
    }
    if (!hasBody)
        return ServiceResult::success();
    if (body.is_object()) {
        const auto data = body.find("data");
        if (data != body.end() && !data->is_null())
            return ServiceResult::success(std::move(*data)); // a pulled journal is large
    }
    return ServiceResult::success(std::move(body));
}

} // namespace

struct ApiClient::Answer
{
    bool arrived = false;
    int status = 0;
    QByteArray body;
};

ApiClient::ApiClient(QUrl base, std::chrono::milliseconds timeout, QNetworkAccessManager *network,
                     QObject *parent)
    : QObject(parent)
    , m_base(std::move(base))
    , m_baseAllowed(isAllowedApiBase(m_base))
    , m_timeout(timeout)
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
    // A path that would leave its endpoint (a dot segment from an id) is never sent.
    if (!m_baseAllowed || !isPlainRequestPath(path))
        co_return ServiceResult::failure({errorMessage(std::nullopt), 0});
    const QUrl url(m_base.toString(QUrl::FullyEncoded) + path, QUrl::StrictMode);
    if (!url.isValid())
        co_return ServiceResult::failure({errorMessage(std::nullopt), 0});

    std::optional<QByteArray> body = std::move(options.bodyText);
    if (!body && options.body)
        body = dumpJson(*options.body);

    Answer answer = co_await send(url, options.method, body, options.token);
    if (!answer.arrived)
        co_return ServiceResult::failure(ServiceError::noConnection());

    if (answer.status == 401 && !options.token.isEmpty() && m_refreshHandler) {
        const std::optional<QString> renewed = co_await m_renewal->run(m_refreshHandler);
        if (renewed && !renewed->isEmpty()) {
            answer = co_await send(url, options.method, body, *renewed);
            if (!answer.arrived)
                co_return ServiceResult::failure(ServiceError::noConnection());
        }
    }
    co_return readAnswer(answer.status, answer.body);
}

QCoro::Task<ApiClient::Answer> ApiClient::send(QUrl url, QByteArray method,
                                               std::optional<QByteArray> body, QString token)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setTransferTimeout(int(m_timeout.count()));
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
    co_await reply.get();
    m_underWay.removeAll(reply.get());

    Answer answer;
    if (answerMissing(*reply))
        co_return answer;
    answer.arrived = true;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    co_return answer;
}
