#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QVariantMap>

#include <optional>

// One portal request object seen from the caller: it listens for the request's Response from
// before the call is made, keeps the answer if it comes before anyone waits for it, and counts
// the portal leaving the bus as a failed answer, so a waiting export never hangs on it.
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    struct Answer
    {
        uint response = 2;
        QVariantMap results;
    };

    PortalRequest(QDBusConnection bus, QString service, QString path);
    ~PortalRequest() override;

    [[nodiscard]] bool isListening() const { return m_listening; }
    [[nodiscard]] const QString &path() const { return m_path; }
    // Listens at `path` instead, for portals that chose another request path than asked for.
    bool moveTo(const QString &path);
    [[nodiscard]] const std::optional<Answer> &answer() const { return m_answer; }

Q_SIGNALS:
    void answered();

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results);

private:
    bool listen();
    void stopListening();
    void settle(Answer answer);

    QDBusConnection m_bus;
    QString m_service;
    QString m_path;
    bool m_listening = false;
    QDBusServiceWatcher m_watcher;
    std::optional<Answer> m_answer;
};
