#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalSocket>

namespace {

constexpr QByteArrayView kRaise = "raise\n";
// A running instance answers at once; this only bounds a hung one.
constexpr int kConnectMs = 1000;

} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent)
    , m_name(u"aurelo-"
             + QString::fromLatin1(
                 QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256)
                     .toHex()
                     .left(24)))
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().startsWith(kRaise.toByteArray()))
                    Q_EMIT raiseRequested();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool SingleInstance::askRunningToRaise() const
{
    // Runs before any window exists, so waiting here holds up nothing on screen.
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(kRaise.data(), kRaise.size());
    socket.waitForBytesWritten(kConnectMs);
    socket.waitForDisconnected(kConnectMs);
    return true;
}

bool SingleInstance::listen()
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(m_name))
        return true;
    // This process owns the data folder, so a socket left under the name is a crashed
    // instance's.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}
