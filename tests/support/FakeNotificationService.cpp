/*
 * Takes notification calls over D-Bus, numbers them from 1 and keeps each in shown for the test to
 * inspect. Nothing closes by itself: the test plays the user through invoke(), press() and
 * dismiss(), which emit the signals a client listens for.
 */
#include "FakeNotificationService.h"

namespace {

const QString kName = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The reasons a notification service gives with NotificationClosed.
constexpr uint kDismissed = 2;
constexpr uint kClosedByCall = 3;

} // namespace

bool FakeNotificationService::registerOn(QDBusConnection bus)
{
    // Kept even if registration then fails, so unregister() can still free the path when only the
    // name was taken.
    m_bus = bus;
    // Exporting just the scriptable signals is what keeps notified() local.
    return bus.registerObject(kPath, this,
                              QDBusConnection::ExportAllSlots |
                                  QDBusConnection::ExportScriptableSignals) &&
           bus.registerService(kName);
}

void FakeNotificationService::unregister()
{
    if (!m_bus)
        return;
    m_bus->unregisterService(kName);
    m_bus->unregisterObject(kPath);
    m_bus.reset();
}

void FakeNotificationService::invoke(uint id, const QString &action)
{
    Q_EMIT ActionInvoked(id, action);
}

void FakeNotificationService::press(uint id)
{
    // The action goes first, so a client that forgets a notification once it closes still knows
    // the id.
    Q_EMIT ActionInvoked(id, QStringLiteral("default"));
    Q_EMIT NotificationClosed(id, kDismissed);
}

void FakeNotificationService::dismiss(uint id)
{
    Q_EMIT NotificationClosed(id, kDismissed);
}

uint FakeNotificationService::Notify(const QString &appName, uint replacesId,
                                     const QString &appIcon, const QString &summary,
                                     const QString &body, const QStringList &actions,
                                     const QVariantMap &hints, int expireTimeout)
{
    // A call that replaces a notification is treated as new: after id 1, a call with replacesId 1
    // returns 2, and shown holds both.
    Q_UNUSED(replacesId)
    Q_UNUSED(appIcon)
    Q_UNUSED(expireTimeout)
    const uint id = m_nextId++;
    // Stored before notified() is emitted, so a slot connected to it can already read the entry.
    shown.append({id, appName, summary, body, actions, hints});
    Q_EMIT notified(id);
    return id;
}

void FakeNotificationService::CloseNotification(uint id)
{
    // Any id is recorded, even one never shown, and the entry in shown stays.
    closedByCall.append(id);
    Q_EMIT NotificationClosed(id, kClosedByCall);
}

QStringList FakeNotificationService::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

QString FakeNotificationService::GetServerInformation(QString &vendor, QString &version,
                                                      QString &specVersion)
{
    // Qt D-Bus sends the return value first, then these reference parameters in order, as four
    // output values.
    vendor = QStringLiteral("Aurelo tests");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}
