#include "DataFolderLock.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Empty when the folder is there, or has just been made, and can be written in.
QString makeFolder(const QString &folder)
{
    if (folder.isEmpty())
        return QStringLiteral("no data folder is known for this user");
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The nearest part of the path that exists must be a folder to hold the rest.
    QString existing = path;
    while (!QFileInfo::exists(existing))
        existing = QFileInfo(existing).absolutePath();
    if (!QFileInfo(existing).isDir()) {
        return existing == path ? QStringLiteral("it is not a folder")
                                : existing + QStringLiteral(" is not a folder");
    }
    if (existing != path) {
        std::error_code error;
        std::filesystem::create_directories(
            QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(), error);
        if (error)
            return QStringLiteral("it cannot be made: ") + QString::fromStdString(error.message());
        if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST)
            return QStringLiteral("it cannot be made: ") + systemReason(errno);
    }
    if (::access(QFile::encodeName(path).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("it cannot be written in: ") + systemReason(errno);
    return {};
}

} // namespace

DataFolderLock::DataFolderLock(const QString &folder)
    : m_folder(folder)
    , m_lock(lockPath(folder))
{
    // A lock left by a crashed process is stale once its process is gone; never by age alone.
    m_lock.setStaleLockTime(0);
}

DataFolderLock::Outcome DataFolderLock::acquire()
{
    m_problem = makeFolder(m_folder);
    if (!m_problem.isEmpty())
        return Outcome::Unusable;
    if (m_lock.tryLock(0))
        return Outcome::Acquired;
    switch (m_lock.error()) {
    case QLockFile::LockFailedError: return Outcome::HeldByAnother;
    case QLockFile::PermissionError:
        m_problem = QStringLiteral("its lock file cannot be made: permission denied");
        break;
    default: m_problem = QStringLiteral("its lock file cannot be made"); break;
    }
    return Outcome::Unusable;
}
