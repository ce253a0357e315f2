/*
 * Builds the failures that service calls yield and turns failure values back into display text.
 * The factories pair a text with a status, and the errorMessage() overloads fall back to
 * unknownFailureText() when there is no text to read.
 */
#include "ServiceError.h"

#include <QVariantMap>

namespace {

QString unknownFailureText()
{
    return QStringLiteral("出错了，请稍后再试");
}

} // namespace

ServiceError ServiceError::noConnection()
{
    return {QStringLiteral("无法连接服务器，请检查后端是否启动"), 0};
}

ServiceError ServiceError::requestFailed(int status)
{
    return {QStringLiteral("请求失败 (") + QString::number(status) + u')', status};
}

ServiceError ServiceError::malformedAnswer(int status)
{
    return {unknownFailureText(), status};
}

QString errorMessage(const ServiceError &error)
{
    return error.message;
}

QString errorMessage(const std::optional<ServiceError> &error)
{
    return error ? error->message : unknownFailureText();
}

QString errorMessage(const QVariant &failure)
{
    if (failure.metaType() == QMetaType::fromType<ServiceError>())
        return failure.value<ServiceError>().message;
    if (failure.canConvert<QVariantMap>()) {
        const QVariantMap record = failure.toMap();
        const auto message = record.constFind(QStringLiteral("message"));
        // A map without "message", or with a null one, falls through to the general text; a value
        // of another type goes through toString().
        if (message != record.cend() && !message->isNull())
            return message->toString();
    }
    return unknownFailureText();
}
