#pragma once

#include <QTcpServer>

// Stands between the program and the real service on loopback: each request goes through
// unchanged, on a connection of its own, and is recorded with its answer for the contract
// check, the request held to the API document as the program's own.
class RecordingRelay : public QObject
{
public:
    explicit RecordingRelay(quint16 servicePort, QObject *parent = nullptr);
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    quint16 m_servicePort;
};
