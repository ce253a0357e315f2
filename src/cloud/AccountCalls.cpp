/*
 * Builds the JSON body of each account request and posts it through one shared coroutine, which
 * awaits apiFetch and passes on just the failure, if there is one.
 */
#include "AccountCalls.h"

#include "ApiClient.h"
#include "AuthStore.h"
#include "base/TrimmedText.h"

namespace {

// The path and body are taken by value, so they live in the coroutine's frame after the calling
// function has returned; `api` is only a reference and must outlive the task.
QCoro::Task<std::optional<ServiceError>> post(ApiClient &api, QString path, OrderedJson body)
{
    RequestOptions options;
    options.method = QByteArrayLiteral("POST");
    options.body = std::move(body);
    const ServiceResult result = co_await api.apiFetch(std::move(path), std::move(options));
    co_return result.failure();
}

std::string addressOf(const QString &email)
{
    return toJson(AuthStore::normalizedEmail(email));
}

} // namespace

namespace AccountCalls {

QCoro::Task<std::optional<ServiceError>> sendRegisterCode(ApiClient &api, QString email)
{
    return post(api, QStringLiteral("/auth/register/send-code"), {{"email", addressOf(email)}});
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
