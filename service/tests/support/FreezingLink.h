#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>

// A TCP link on 127.0.0.1 to a PostgreSQL server's Unix socket that can be frozen: while frozen
// it takes connections and keeps every one open but passes no byte either way, as a stalled
// network does. Each connection is pumped by a thread of its own; all end with the link.
class FreezingLink
{
public:
    // `socketPath`: the server's socket, e.g. /tmp/dir/.s.PGSQL.5432.
    explicit FreezingLink(QString socketPath);
    ~FreezingLink();
    FreezingLink(const FreezingLink &) = delete;
    FreezingLink &operator=(const FreezingLink &) = delete;

    bool listen();
    [[nodiscard]] quint16 port() const { return m_port; }
    void freeze() { m_frozen = true; }
    void thaw() { m_frozen = false; }

    // The socket path of the cluster in a libpq address such as "host=/tmp/dir user=postgres".
    static QString socketOf(const QString &address);

private:
    void acceptLoop();
    void pump(int client);

    QString m_socketPath;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_frozen{false};
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_lock;
    std::list<std::thread> m_pumps;
};
