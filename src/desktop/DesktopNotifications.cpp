/*
 * Talks to the desktop's notification service through asynchronous D-Bus calls. show() awaits the
 * id the service assigns and enters it in m_shown; both signal slots check that set, since the
 * service's signals can also concern other programs' notifications. An id leaves the set when its
 * closing is signalled, and actions on it are ignored from then on.
 */
#include "DesktopNotifications.h"

#include "DesktopLog.h"

#include <QCoro/QCoroDBusPendingCall>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QPointer>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage call(const QString &method, const QVariantList &arguments = {})
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return message;
}

} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    // QtDBus matches the slot by its signature, so the parameter types must agree with the
    // signal's D-Bus types or no call arrives.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(onNotificationClosed(uint, uint)));
}

QCoro::Task<bool> DesktopNotifications::isAvailable()
{
    // Asking for the server's name also starts a service the bus knows how to start.
    const QDBusPendingCall pending =
        m_bus.asyncCall(call(QStringLiteral("GetServerInformation")), kCallTimeoutMs);
    const QDBusMessage reply = co_await pending;
    // An error reply, which is also what a time-out produces, answers false.
    co_return reply.type() == QDBusMessage::ReplyMessage;
}

QCoro::Task<std::optional<uint>> DesktopNotifications::show(QString title, QString body)
{
    const QString appId = QStringLiteral(AURELO_APP_ID);
    const QVariantMap hints{{QStringLiteral("desktop-entry"), appId}};
    // Actions go out as pairs of key and label; the key comes back in ActionInvoked, where
    // onActionInvoked() compares it.
    const QStringList actions{QLatin1String(kDefaultAction), QStringLiteral("记录")};
    // Notify takes its arguments by position and D-Bus type: the 0 must be unsigned and means that
    // no earlier notification is replaced, the -1 must be signed and leaves the display time to
    // the service.
    const QVariantList arguments{
        QStringLiteral("Aurelo"), QVariant::fromValue(0u), appId, title, body, actions, hints,
        QVariant::fromValue(-1)};
    QPointer<DesktopNotifications> self(this);
    const QDBusPendingCall pending =
        m_bus.asyncCall(call(QStringLiteral("Notify"), arguments), kCallTimeoutMs);
    const QDBusMessage reply = co_await pending;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCWarning(lcDesktop).noquote()
            << "The notification service did not take the notification:" << reply.errorName();
        co_return std::nullopt;
    }
    const uint id = reply.arguments().constFirst().toUInt();
    if (self)
        self->m_shown.insert(id);
    // The id is returned even if this object has gone meanwhile; only the entry in m_shown is
    // skipped.
    co_return id;
}

QCoro::Task<> DesktopNotifications::close(uint id)
{
    const QDBusPendingCall pending = m_bus.asyncCall(
        call(QStringLiteral("CloseNotification"), {QVariant::fromValue(id)}), kCallTimeoutMs);
    // The wait ends with the reply, but the id stays in m_shown until NotificationClosed arrives.
    co_await pending;
}

void DesktopNotifications::onActionInvoked(uint id, const QString &action)
{
    if (m_shown.contains(id) && action == QLatin1String(kDefaultAction))
        Q_EMIT activated(id);
}

void DesktopNotifications::onNotificationClosed(uint id, uint reason)
{
    // remove() tests and forgets the id in one step, so a second signal for the same id emits
    // nothing.
    if (m_shown.remove(id))
        Q_EMIT closed(id, reason);
}
