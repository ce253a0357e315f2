/*
 * Turns errno values, and two failures that come without one, into short Chinese phrases with no
 * closing punctuation, so that callers can set them in brackets inside a longer message.
 */
#include "FileProblem.h"

#include <QDir>

#include <cerrno>

QString FileProblem::fromError(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT: return QStringLiteral("磁盘空间不足");
    case EACCES:
    case EPERM: return QStringLiteral("没有在这里读写的权限");
    case EROFS: return QStringLiteral("所在的磁盘是只读的");
    case ENOENT: return QStringLiteral("文件或文件夹不存在");
    case ENOTDIR: return QStringLiteral("路径中有一处不是文件夹");
    case EISDIR: return QStringLiteral("这里是一个文件夹");
    case ENAMETOOLONG: return QStringLiteral("路径太长");
    case ELOOP: return QStringLiteral("链接套着链接，找不到文件本身");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("文件正被占用");
    // ENOMEM need not come from a system call: PersistedStore::readAside passes it when a read
    // throws std::bad_alloc.
    case EMFILE:
    case ENFILE:
    case ENOMEM: return QStringLiteral("系统资源暂时不足");
    case EIO: return QStringLiteral("读写磁盘时出错");
    // Keeps an unlisted number visible: EINVAL, 22 on Linux, gives "系统错误 22".
    default: return QStringLiteral("系统错误 %1").arg(errorNumber);
    }
}

// For when stat or fstat succeeded, so errno holds no reason.
QString FileProblem::notRegularFile()
{
    return QStringLiteral("这里不是普通文件，而是文件夹或其他特殊文件");
}

QString FileProblem::folderNotMade(const QString &folder)
{
    return QStringLiteral("无法建立文件夹 %1").arg(QDir::toNativeSeparators(folder));
}
