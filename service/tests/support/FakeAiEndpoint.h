#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// An OpenAI-compatible chat-completions endpoint of our own on 127.0.0.1, answering from its own
// thread (the tests' HTTP calls block theirs). It records every request body.
class FakeAiEndpoint
{
public:
    enum class Mode { normal, slow, error, malformed };

    FakeAiEndpoint();
    ~FakeAiEndpoint();

    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QByteArray baseUrl() const; // http://127.0.0.1:PORT/v1
    void setMode(Mode mode) { m_mode = mode; }
    void setReply(const QByteArray &text);
    [[nodiscard]] QList<QByteArray> requests() const;
    [[nodiscard]] QList<QByteArray> authorizations() const;

private:
    void serve();
    void answer(int client);

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<Mode> m_mode{Mode::normal};
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_lock;
    std::condition_variable m_stop;
    QByteArray m_reply = "我在这里，慢慢说。";
    QList<QByteArray> m_requests;
    QList<QByteArray> m_authorizations;
    std::vector<std::thread> m_clients; // only the serving thread touches it
    std::thread m_thread;
};
