#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A bus daemon of the test's own, with nothing on it that starts on demand: what is on it is
// what the test put there, however many suites share the session bus at the same moment.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // Whether the daemon runs and both connections below are up.
    [[nodiscard]] bool isUp() const;
    [[nodiscard]] const QString &address() const { return m_address; }
    // Two connections, as two programs have: the one under test and the one that serves it.
    [[nodiscard]] QDBusConnection client() const;
    [[nodiscard]] QDBusConnection server() const;
    // A third program on the same bus.
    [[nodiscard]] QDBusConnection other() const;
    // One more connection, named `name` in this process; closed with the bus.
    [[nodiscard]] QDBusConnection connect(const QString &name);

private:
    QTemporaryDir m_folder;
    QProcess m_daemon;
    QString m_address;
    QString m_clientName;
    QString m_serverName;
    QString m_otherName;
    QStringList m_connections;
};
