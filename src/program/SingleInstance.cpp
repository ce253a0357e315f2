#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>

#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <utility>

namespace {

// One line each way: "aurelo/1" and the requests asked for, answered by "aurelo/1 done". The
// unversioned "raise" of earlier releases still raises.
constexpr QByteArrayView kVersion = "aurelo/1";
constexpr QByteArrayView kDone = "aurelo/1 done\n";
constexpr QByteArrayView kOldRaise = "raise\n";
constexpr QByteArrayView kOldRaised = "raised\n";
constexpr QByteArrayView kRaiseWord = "raise";
constexpr QByteArrayView kRecordWord = "record";
// Longer than any message asked for; a peer sending more is not one of ours.
constexpr qsizetype kMaxMessage = 64;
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

QByteArray requestMessage(SingleInstance::Requests requests)
{
    QByteArray message = kVersion.toByteArray();
    if (requests.testFlag(SingleInstance::Request::Raise))
        message += ' ' + kRaiseWord.toByteArray();
    if (requests.testFlag(SingleInstance::Request::Record))
        message += ' ' + kRecordWord.toByteArray();
    return message + '\n';
}

// The requests of one whole line, newline included; nothing for a line that is not exactly one
// of ours.
std::optional<SingleInstance::Requests> readRequests(QByteArrayView line)
{
    using Request = SingleInstance::Request;
    if (line == kOldRaise)
        return SingleInstance::Requests(Request::Raise);
    if (!line.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> words = line.chopped(1).toByteArray().split(' ');
    if (words.size() < 2 || words.front() != kVersion)
        return std::nullopt;
    SingleInstance::Requests requests;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const std::optional<Request> request =
            words[i] == kRaiseWord    ? std::optional(Request::Raise)
            : words[i] == kRecordWord ? std::optional(Request::Record)
                                      : std::nullopt;
        if (!request || requests.testFlag(*request))
            return std::nullopt;
        requests |= *request;
    }
    return requests;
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
    connect(socket, &QLocalSocket::readyRead, this,
            [this, socket, received = QByteArray()]() mutable {
                received += socket->readAll();
                if (received.contains('\n') || received.size() > kMaxMessage)
                    take(socket, std::move(received));
            });
}

void SingleInstance::take(QLocalSocket *socket, QByteArray message)
{
    // Read once: what the peer sends after its line is not looked at.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    const std::optional<Requests> requests = readRequests(message);
    if (!requests) {
        socket->disconnectFromServer();
        return;
    }
    const QByteArrayView reply = message == kOldRaise ? kOldRaised : kDone;
    socket->write(reply.data(), reply.size());
    socket->disconnectFromServer();
    if (requests->testFlag(Request::Raise))
        Q_EMIT raiseRequested();
    if (requests->testFlag(Request::Record))
        Q_EMIT recordRequested();
}

bool SingleInstance::askRunning(Requests requests) const
{
    if (m_name.isEmpty() || !requests)
        return false;
    // Runs before any window exists, so waiting here holds up nothing on screen.
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    if (peerUser(socket.socketDescriptor()) != m_user)
        return false;
    socket.write(requestMessage(requests));
    if (!socket.waitForBytesWritten(kConnectMs))
        return false;
    // Handed over only once the running instance says so; one that refuses leaves this start to
    // go on.
    QByteArray reply;
    while (reply.size() < kDone.size() && socket.waitForReadyRead(kConnectMs))
        reply += socket.readAll();
    return reply == kDone;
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
