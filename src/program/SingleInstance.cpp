#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

constexpr QByteArrayView kRaise = "raise\n";
constexpr QByteArrayView kRaised = "raised\n";
// A running instance answers at once; this only bounds a hung one.
constexpr int kConnectMs = 1000;

// A real folder (not a link) of this user's that nobody else may enter or list.
bool isPrivate(const QString &folder)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The user of the process at the other end of a connected local socket.
std::optional<uid_t> peerUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return std::nullopt;
    return peer.uid;
}

} // namespace

QString SingleInstance::privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivate(runtime))
        return runtime;
    const QString own = QDir::tempPath() + u"/aurelo-" + QString::number(::geteuid());
    // Made here, or made earlier by us; anyone else's folder of that name fails the check.
    ::mkdir(QFile::encodeName(own).constData(), S_IRWXU);
    return isPrivate(own) ? own : QString();
}

SingleInstance::SingleInstance(const QString &dataFolder, uid_t user, QObject *parent)
    : QObject(parent)
    , m_user(user)
{
    if (const QString folder = privateFolder(); !folder.isEmpty()) {
        m_name = folder + u"/aurelo-" +
                 QString::fromLatin1(
                     QCryptographicHash::hash(dataFolder.toUtf8(), QCryptographicHash::Sha256)
                         .toHex()
                         .left(24));
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            answer(socket);
    });
}

void SingleInstance::answer(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (peerUser(socket->socketDescriptor()) != m_user) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->readAll().startsWith(kRaise.toByteArray())) {
            socket->disconnectFromServer();
            return;
        }
        socket->write(kRaised.data(), kRaised.size());
        socket->disconnectFromServer();
        Q_EMIT raiseRequested();
    });
}

bool SingleInstance::askRunningToRaise() const
{
    if (m_name.isEmpty())
        return false;
    // Runs before any window exists, so waiting here holds up nothing on screen.
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    if (peerUser(socket.socketDescriptor()) != m_user)
        return false;
    socket.write(kRaise.data(), kRaise.size());
    if (!socket.waitForBytesWritten(kConnectMs))
        return false;
    // Handed over only once the running instance says so; one that refuses leaves this start to
    // go on.
    QByteArray reply;
    while (reply.size() < kRaised.size() && socket.waitForReadyRead(kConnectMs))
        reply += socket.readAll();
    return reply.startsWith(kRaised.toByteArray());
}

bool SingleInstance::listen()
{
    if (m_name.isEmpty())
        return false;
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(m_name))
        return true;
    // This process owns the data folder, so a socket left under the name is a crashed
    // instance's.
    QLocalServer::removeServer(m_name);
    return m_server.listen(m_name);
}
