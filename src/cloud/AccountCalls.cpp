/*
 * Sends the account requests as POSTs through ApiClient::apiFetch. The public functions are plain
 * functions that build the JSON body and hand back the task of a helper coroutine. One helper
 * reduces the result to its optional failure, while the other also reads a flag from the data of a
 * successful answer.
 */
#include "AccountCalls.h"

#include "ApiClient.h"
#include "AuthStore.h"
#include "base/TrimmedText.h"

namespace {

// The path and body are taken by value so that the coroutine frame owns them across the await. The
// client is only a reference and must outlive the task.
QCoro::Task<ServiceResult> postFor(ApiClient &api, QString path, OrderedJson body)
{
    RequestOptions options;
    options.method = QByteArrayLiteral("POST");
    options.body = std::move(body);
    co_return co_await api.apiFetch(std::move(path), std::move(options));
}

QCoro::Task<std::optional<ServiceError>> post(ApiClient &api, QString path, OrderedJson body)
{
    const ServiceResult result = co_await postFor(api, std::move(path), std::move(body));
    co_return result.failure();
}

// Outside the coroutine: g++ 12 cannot keep a string literal in a coroutine's frame.
bool keptInOutbox(const OrderedJson &data)
{
    const auto kept = data.is_object() ? data.find("keptInOutbox") : data.end();
    // Only a JSON boolean true counts: a missing key, null or the text "true" gives false, as does
    // data that is no object.
    return kept != data.end() && *kept == true;
}

QCoro::Task<AccountCalls::CodeSent> sendCode(ApiClient &api, QString path, OrderedJson body)
{
    const ServiceResult result = co_await postFor(api, std::move(path), std::move(body));
    // A failure returns before the data is looked at, leaving the outbox flag at false.
    if (!result.ok())
        co_return AccountCalls::CodeSent{result.failure()};
    co_return AccountCalls::CodeSent{std::nullopt, keptInOutbox(result.data())};
}

std::string addressOf(const QString &email)
{
    return toJson(AuthStore::normalizedEmail(email));
}

} // namespace

namespace AccountCalls {

QCoro::Task<CodeSent> sendRegisterCode(ApiClient &api, QString email)
{
    return sendCode(api, QStringLiteral("/auth/register/send-code"), {{"email", addressOf(email)}});
}

QCoro::Task<std::optional<ServiceError>> forgotPassword(ApiClient &api, QString email)
{
    return post(api, QStringLiteral("/auth/forgot-password"), {{"email", addressOf(email)}});
}

QCoro::Task<std::optional<ServiceError>> resetPassword(ApiClient &api, QString email,
                                                       QString code, QString password)
{
    return post(api, QStringLiteral("/auth/reset-password"),
                {{"email", addressOf(email)},
                 {"code", toJson(trimmedText(code))},
                 {"password", toJson(password)}});
}

} // namespace AccountCalls
