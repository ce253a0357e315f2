/*
 * Builds one POST from the arguments and the current token, awaits it, and hands the answer on
 * unchanged if it failed or is an object whose `insight` is a string.
 */
#include "InsightCalls.h"

#include "ApiClient.h"
#include "AuthStore.h"

QCoro::Task<ServiceResult> generateInsight(ApiClient &api, const AuthStore &auth, QString period,
                                           QByteArray zoneId, QDate shown)
{
    RequestOptions options;
    options.method = "POST";
    // Set to an object before any member is added, so a call with neither zone nor date still
    // sends {}.
    options.body = OrderedJson::object();
    if (!zoneId.isEmpty())
        (*options.body)["timeZone"] = zoneId.toStdString();
    if (shown.isValid())
        (*options.body)["date"] = shown.toString(Qt::ISODate).toStdString();
    options.token = auth.token().value_or(QString());
    options.waitsForAi = true;
    ServiceResult result = co_await api.apiFetch(
        QStringLiteral("/insights/generate?period=") + period, std::move(options));
    if (!result.ok())
        co_return result;
    const OrderedJson &record = result.data();
    // An answer without a body reads as JSON null here, so it falls through to the failure below.
    if (record.is_object()) {
        const auto text = record.find("insight");
        if (text != record.end() && text->is_string())
            co_return result;
    }
    // A successful result carries no HTTP status to pass on, hence 0; nullopt selects the general
    // text.
    co_return ServiceResult::failure(ServiceError{errorMessage(std::nullopt), 0});
}
