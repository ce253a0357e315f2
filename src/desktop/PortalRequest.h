#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <optional>

// One portal request object seen from the caller: it listens for the request's Response from
// before the call is made, keeps an answer that comes before anyone waits for it, takes it only
// from the connection that answered the call, and counts the portal leaving the bus as a failed
// answer, so a waiting export never hangs on it.
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        uint response = 2;
        QVariantMap results;
    };

    // `service` is the portal's bus name, watched for leaving.
    PortalRequest(QDBusConnection bus, const QString &service, QString path);
    ~PortalRequest() override;

    [[nodiscard]] bool isListening() const { return m_listening; }
    [[nodiscard]] const QString &path() const { return m_path; }
    // Listens at `path` instead, for portals that chose another request path than asked for.
    bool moveTo(const QString &path);
    // The unique name of the portal that took the call; answers from anyone else are dropped.
    void acceptFrom(const QString &portal);
    [[nodiscard]] const std::optional<Answer> &answer() const { return m_answer; }

Q_SIGNALS:
    void answered();

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results, const QDBusMessage &message);

private:
    bool listen();
    void stopListening();
    void settle(Answer answer);

    QDBusConnection m_bus;
    QString m_path;
    bool m_listening = false;
    QDBusServiceWatcher m_watcher;
    QString m_portal;
    // Answers that came before the call's reply named the portal, with their senders.
    QList<std::pair<QString, Answer>> m_early;
    std::optional<Answer> m_answer;
};
