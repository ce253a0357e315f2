#pragma once

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// A client of the desktop's notification service, org.freedesktop.Notifications. Every call
// waits for its answer without blocking, and a service that does not answer in time counts as
// absent. The service's signals concern every program's notifications; only those of the ones
// shown here are passed on.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCallTimeoutMs = 3000;
    // What a press on the notification itself invokes.
    static constexpr const char *kDefaultAction = "default";

    explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QObject *parent = nullptr);

    // Whether a notification service answers on the bus.
    QCoro::Task<bool> isAvailable();
    // Shows a notification whose press is the default action; its id, or nothing when no
    // service took it.
    QCoro::Task<std::optional<uint>> show(QString title, QString body);
    QCoro::Task<> close(uint id);

Q_SIGNALS:
    // The user pressed the notification `id`.
    void activated(uint id);
    // The notification `id` is gone: expired, dismissed, or closed by a call.
    void closed(uint id, uint reason);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &action);
    void onNotificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    QSet<uint> m_shown;
};
