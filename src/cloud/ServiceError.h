#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <optional>

// The one value a failing service call yields.
//
//   message  shown to the user unchanged: the service's own `error` text, or one of the texts
//            below when the service gave none
//   status   the HTTP status of the failing answer; 0 when no answer arrived
//
// It is a gadget, so a view-model may hand one to QML as it is.
struct ServiceError
{
    Q_GADGET
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(int status MEMBER status)

public:
    QString message;
    int status = 0;

    friend bool operator==(const ServiceError &, const ServiceError &) = default;

    // No answer arrived: no connection, a failed name lookup or TLS handshake, a connection that
    // dropped, or the transport's time-out. Status 0, "无法连接服务器，请检查后端是否启动".
    static ServiceError noConnection();
    // A failing answer without an error text of its own: "请求失败 (500)".
    static ServiceError requestFailed(int status);
    // An answer the program cannot read safely (nested too deep, too large): its status,
    // "出错了，请稍后再试".
    static ServiceError malformedAnswer(int status);
};
Q_DECLARE_METATYPE(ServiceError)

// The display text of any failure: the message of a ServiceError (also one held in a QVariant,
// or a map with a "message"), and "出错了，请稍后再试" for a value that carries none.
QString errorMessage(const ServiceError &error);
QString errorMessage(const std::optional<ServiceError> &error);
QString errorMessage(const QVariant &failure);
