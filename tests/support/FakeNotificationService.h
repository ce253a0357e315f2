#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// A notification service of the tests' own: answers the freedesktop calls, keeps what it was
// asked to show and sends the user's answers when the test says so.
class FakeNotificationService : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown
    {
        uint id;
        QString appName;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };

    // Registers under org.freedesktop.Notifications on `bus`; false when that fails.
    bool registerOn(QDBusConnection bus);
    void unregister();

    // An action is invoked, and the notification stays.
    void invoke(uint id, const QString &action);
    // The user presses the notification, which then closes, or dismisses it.
    void press(uint id);
    void dismiss(uint id);

    QList<Shown> shown;
    QList<uint> closedByCall;

public Q_SLOTS:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

Q_SIGNALS:
    Q_SCRIPTABLE void NotificationClosed(uint id, uint reason);
    Q_SCRIPTABLE void ActionInvoked(uint id, const QString &actionKey);
    // For the test's spies; not on the bus.
    void notified(uint id);

private:
    std::optional<QDBusConnection> m_bus;
    uint m_nextId = 1;
};
