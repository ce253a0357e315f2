/*
 * Turns each drift-bottle operation into one HTTP request. An operation picks the method, the path
 * and, where needed, a JSON body; `send` adds the token and hands the lot to `apiFetch`, whose
 * task goes back to the caller unchanged. Nothing is kept between calls, so they may be made in
 * any order.
 */
#include "BottleCalls.h"

#include "ApiClient.h"
#include "AuthStore.h"
#include "PathSegment.h"

namespace {

// None of these is a coroutine: each builds its request at once, with the token of this moment,
// and hands back apiFetch's own task, which owns copies of everything it sends.
QCoro::Task<ServiceResult> send(ApiClient &api, const AuthStore &auth, QString path,
                                QByteArray method = "GET", std::optional<OrderedJson> body = {})
{
    RequestOptions options;
    options.method = std::move(method);
    options.body = std::move(body);
    // Signed out, the request is still handed over, with an empty string for its token.
    options.token = auth.token().value_or(QString());
    return api.apiFetch(std::move(path), std::move(options));
}

// Encodes only the id. `rest` is appended as it stands, so it must be valid path text with its own
// leading slash: id "42" and "/like" give /bottles/42/like.
QString bottlePath(const QString &bottleId, QStringView rest)
{
    return u"/bottles/" + pathSegment(bottleId) + rest;
}

} // namespace

namespace BottleCalls {

QCoro::Task<ServiceResult> throwBottle(ApiClient &api, const AuthStore &auth, QString content)
{
    return send(api, auth, QStringLiteral("/bottles"), "POST",
                OrderedJson{{"content", toJson(content)}});
}

QCoro::Task<ServiceResult> pickBottle(ApiClient &api, const AuthStore &auth)
{
    return send(api, auth, QStringLiteral("/bottles/random"));
}

QCoro::Task<ServiceResult> likeBottle(ApiClient &api, const AuthStore &auth, QString bottleId)
{
    // No body goes along: the path alone names the bottle.
    return send(api, auth, bottlePath(bottleId, u"/like"), "POST");
}

QCoro::Task<ServiceResult> listComments(ApiClient &api, const AuthStore &auth, QString bottleId)
{
    return send(api, auth, bottlePath(bottleId, u"/comments"));
}

QCoro::Task<ServiceResult> postComment(ApiClient &api, const AuthStore &auth, QString bottleId,
                                       QString content)
{
    // Same path as `listComments`; the method alone tells adding from reading.
    return send(api, auth, bottlePath(bottleId, u"/comments"), "POST",
                OrderedJson{{"content", toJson(content)}});
}

QCoro::Task<ServiceResult> listNotifications(ApiClient &api, const AuthStore &auth)
{
    return send(api, auth, QStringLiteral("/notifications"));
}

QCoro::Task<ServiceResult> reportTarget(ApiClient &api, const AuthStore &auth, QString targetType,
                                        QString targetId, QString reason)
{
    // Here the id travels inside the JSON body, so it needs no path encoding.
    return send(api, auth, QStringLiteral("/report"), "POST",
                OrderedJson{{"targetType", toJson(targetType)},
                            {"targetId", toJson(targetId)},
                            {"reason", toJson(reason)}});
}

} // namespace BottleCalls
