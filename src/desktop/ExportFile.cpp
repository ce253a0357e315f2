#include "ExportFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// Why `path` cannot be written before trying, for the cases the system's answer would name
// less clearly (a folder that is not there is ENOENT, like much else).
std::optional<QString> foreseenFailure(const QString &path)
{
    const QFileInfo file(path);
    // A link in a shared folder may point at any file of this user's: it is never followed.
    if (file.isSymLink())
        return QStringLiteral("所选的文件是一个链接，为安全起见不会替换它，请换一个文件名。");
    if (file.fileName().isEmpty() || file.isDir())
        return QStringLiteral("这是一个文件夹，请给文件起个名字。");
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists())
        return QStringLiteral("所选的文件夹不存在。");
    if (!folder.isDir())
        return QStringLiteral("所选的位置不是文件夹。");
    return std::nullopt;
}

} // namespace

QString ExportFile::defaultFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation() may return an empty string or name a folder that was never created, so
    // both are checked.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString ExportFile::suggestedName(const QString &dateKey, ExportFormat format)
{
    return u"aurelo-export-" % dateKey % (format == ExportFormat::Csv ? u".csv" : u".json");
}

ExportFormat ExportFile::formatFor(const QString &path, const QString &filterLabel)
{
    // suffix() is the part after the last dot, so "diary.json.CSV" counts as CSV, while
    // "diary.txt" leaves the choice to the filter label.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(u"csv", Qt::CaseInsensitive) == 0)
        return ExportFormat::Csv;
    if (suffix.compare(u"json", Qt::CaseInsensitive) == 0)
        return ExportFormat::Json;
    return filterLabel.contains(u"CSV", Qt::CaseInsensitive) ? ExportFormat::Csv
                                                             : ExportFormat::Json;
}

QString ExportFile::write(const QString &path, const QByteArray &bytes)
{
    if (const std::optional<QString> failure = foreseenFailure(path))
        return *failure;
    // Written beside the chosen name and renamed onto it: the rename replaces that name itself,
    // so whatever is there (a link planted since the check included) is not written through.
    // A temporary file is created new and readable by this user alone.
    const QFileInfo chosen(path);
    QTemporaryFile file(chosen.absolutePath() + u"/." + chosen.fileName() + u".XXXXXX");
    errno = 0;
    if (!file.open())
        return reason(errno, file.error());
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush())
        return reason(errno, file.error());
    errno = 0;
    if (::fsync(file.handle()) != 0)
        return reason(errno, QFileDevice::WriteError);
    errno = 0;
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(chosen.absoluteFilePath()).constData()) != 0)
        return reason(errno, QFileDevice::RenameError);
    file.setAutoRemove(false);
    return {};
}

QString ExportFile::reason(int errorNumber, QFileDevice::FileError error)
{
    // errno goes first because it is more precise: ENOSPC with WriteError gives the disk-space
    // sentence, not the general write error. Zero and unlisted numbers fall through to the second
    // switch.
    switch (errorNumber) {
    case 0: break;
    case ENOSPC:
    case EDQUOT: return QStringLiteral("磁盘空间不足，请清理出一些空间后再试。");
    case EACCES:
    case EPERM: return QStringLiteral("没有在这个位置写入文件的权限，请换一个文件夹。");
    case EROFS: return QStringLiteral("这个位置是只读的，请换一个文件夹。");
    case ENOENT: return QStringLiteral("所选的文件夹不存在。");
    case ENOTDIR: return QStringLiteral("所选的位置不是文件夹。");
    case EISDIR: return QStringLiteral("这是一个文件夹，请给文件起个名字。");
    case ENAMETOOLONG: return QStringLiteral("文件名太长，请起个短一些的名字。");
    case EEXIST:
    case EBUSY:
    case ETXTBSY: return QStringLiteral("这个文件正被占用，请换个文件名。");
    case EMFILE:
    case ENFILE:
    case ENOMEM: return QStringLiteral("系统资源暂时不足，请稍后再试。");
    case EIO: return QStringLiteral("读写磁盘时出错，请检查磁盘或换一个位置。");
    default: break;
    }
    switch (error) {
    case QFileDevice::PermissionsError:
        return QStringLiteral("没有在这个位置写入文件的权限，请换一个文件夹。");
    case QFileDevice::OpenError: return QStringLiteral("无法在这个位置创建文件。");
    case QFileDevice::WriteError: return QStringLiteral("写入文件时出错，文件没有保存。");
    case QFileDevice::RenameError:
        return QStringLiteral("无法用新文件替换原来的文件，原来的文件保持不变。");
    case QFileDevice::ResourceError: return QStringLiteral("磁盘空间或系统资源不足。");
    default: return QStringLiteral("文件没有保存，原因未知。");
    }
}
