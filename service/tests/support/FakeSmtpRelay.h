#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

// A mail relay of our own on 127.0.0.1 that speaks just enough SMTP for the service's mails and
// keeps each one's text. It can go down and come back on the same port, as a real relay does.
class FakeSmtpRelay
{
public:
    FakeSmtpRelay(); // up, on a port of its own choosing
    ~FakeSmtpRelay();

    [[nodiscard]] quint16 port() const { return m_port; }
    [[nodiscard]] QByteArray url() const; // smtp://127.0.0.1:PORT
    // Down: connections to the port are refused. Up again on the same port.
    void stop();
    bool start();
    // Every mail taken, its text as it came after DATA.
    [[nodiscard]] QList<QByteArray> mails() const;
    // The mails taken whose text names `recipient` in its To header.
    [[nodiscard]] QList<QByteArray> mailsTo(const QByteArray &recipient) const;

private:
    void serve();
    void converse(int client);

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    mutable std::mutex m_lock;
    QList<QByteArray> m_mails;
    std::thread m_thread;
};
