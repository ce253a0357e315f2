/*
 * Runs the chat requests as coroutines that wait for `apiFetch` and cut its result down to what
 * the caller needs. The token is read while the request is built, before the wait, and `auth` is
 * not touched afterwards. A failed request passes its ServiceError on.
 */
#include "ChatCalls.h"

#include "ApiClient.h"
#include "AuthStore.h"

namespace {

RequestOptions withToken(const AuthStore &auth, QByteArray method,
                         std::optional<OrderedJson> body = {})
{
    RequestOptions options;
    options.method = std::move(method);
    options.body = std::move(body);
    options.token = auth.token().value_or(QString());
    return options;
}

} // namespace

namespace ChatCalls {

QCoro::Task<Reply> sendChat(ApiClient &api, const AuthStore &auth, QString message)
{
    RequestOptions options = withToken(auth, "POST", OrderedJson{{"message", toJson(message)}});
    // Set for this request only; the two history calls leave it at its default.
    options.waitsForAi = true;
    const ServiceResult result = co_await api.apiFetch(QStringLiteral("/chat"), std::move(options));
    if (!result.ok())
        co_return Reply{{}, result.error()};
    const OrderedJson &data = result.data();
    // The type is checked as well as the presence, so {"reply": null} falls through to the error
    // below.
    if (data.is_object()) {
        const auto reply = data.find("reply");
        if (reply != data.end() && reply->is_string())
            co_return Reply{fromJson(*reply), std::nullopt};
    }
    co_return Reply{{}, ServiceError{errorMessage(std::nullopt), 0}};
}

QCoro::Task<History> fetchHistory(ApiClient &api, const AuthStore &auth)
{
    RequestOptions options = withToken(auth, "GET");
    const ServiceResult result =
        co_await api.apiFetch(QStringLiteral("/chat/history"), std::move(options));
    // `messages` is an array on every path, a failure included, so check `failure` before storing
    // it: an empty array would wipe the conversation.
    if (!result.ok())
        co_return History{OrderedJson::array(), result.error()};
    const OrderedJson &data = result.data();
    if (data.is_object()) {
        const auto messages = data.find("messages");
        if (messages != data.end() && messages->is_array())
            co_return History{*messages, std::nullopt};
    }
    // Unlike a missing reply, a missing list is no error here but an empty conversation.
    co_return History{};
}

QCoro::Task<std::optional<ServiceError>> clearHistory(ApiClient &api, const AuthStore &auth)
{
    RequestOptions options = withToken(auth, "DELETE");
    const ServiceResult result =
        co_await api.apiFetch(QStringLiteral("/chat/history"), std::move(options));
    // Whatever data a successful delete answers with is dropped.
    co_return result.failure();
}

} // namespace ChatCalls
