#include "FileStorage.h"

#include "FileProblem.h"
#include "StorageLog.h"
#include "base/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kReadPadding = 64; // what simdjson reads past the end of a text
constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;
constexpr mode_t kPrivateFolder = S_IRWXU;
const QString kSavingSuffix = QStringLiteral(".saving");

QString systemReason(int error)
{
    return FileProblem::fromError(error);
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// Closes a descriptor when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    [[nodiscard]] int get() const { return m_fd; }
    // Closes now, so a failure to write back shows.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// Large texts go out in pieces, each handed to the disk as soon as it is written, so the disk
// writes one piece while the next is copied and the final fsync waits only for the last: a
// journal of a century is saved in about two thirds of the time of one write and one fsync.
constexpr qsizetype kWritePiece = 512 * 1024;

bool writeAll(int fd, const QByteArray &text)
{
    const char *data = text.constData();
    qsizetype left = text.size();
    off_t at = 0;
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(std::min(left, kWritePiece)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
#ifdef __linux__
        // Only a start: the fsync that follows is what makes the text durable, and reports.
        if (text.size() > kWritePiece)
            ::sync_file_range(fd, at, written, SYNC_FILE_RANGE_WRITE);
#endif
        data += written;
        left -= written;
        at += written;
    }
    return true;
}

// Syncs a folder's entries, so a rename in it survives a power cut; the error, or 0. A file
// system that cannot sync folders says EINVAL; its renames are as durable as it makes them.
int syncFolder(const QString &folder)
{
    Descriptor dir(::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return errno;
    if (::fsync(dir.get()) != 0 && errno != EINVAL)
        return errno;
    return 0;
}

// A name this storage gives a file while it writes it, or that QSaveFile gave it before:
// "<key>.json" or a kept-aside copy's name, then ".saving" or six random letters. A suffix of six
// small letters is left alone: it is more likely a copy the user made ("….json.backup") than a
// crash's.
bool isTemporaryName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^velto-[a-z]+(\.unreadable-\d{8}T\d{9}Z)?\.json\.(saving|[A-Za-z]{6})$)"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    const QString suffix = match.captured(2);
    return suffix == u"saving" || suffix != suffix.toLower();
}

bool isStoreFileName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^velto-[a-z]+(\.unreadable-\d{8}T\d{9}Z)?\.json$)"));
    return pattern.match(name).hasMatch();
}

} // namespace

FileStorage::FileStorage(QString folder, const Clock &clock)
    : m_folder(std::move(folder))
    , m_clock(clock)
{
    tidyFolder();
}

void FileStorage::tidyFolder()
{
    struct stat info
    {
    };
    if (::stat(native(m_folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    // A folder made by an older version, or by the system, is open to other users.
    if ((info.st_mode & 07777) != kPrivateFolder)
        ::chmod(native(m_folder).constData(), kPrivateFolder);
    const QDir dir(m_folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray path = native(dir.filePath(name));
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        if (isTemporaryName(name)) {
            // Only one process owns the folder, so no write of another is under way.
            if (::unlink(path.constData()) == 0)
                qCWarning(lcStorage).noquote() << "Removed" << name << "left by an unfinished save";
        } else if (isStoreFileName(name) && (info.st_mode & 07777) != kPrivateFile) {
            ::chmod(path.constData(), kPrivateFile);
        }
    }
}

QString FileStorage::pathOf(const QString &key) const
{
    return m_folder + u'/' + key + u".json";
}

StoredRead FileStorage::read(const QString &key)
{
    const QString path = pathOf(key);
    // Not blocking: a pipe in place of the file must not stall the start.
    Descriptor file(::open(native(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        return StoredRead::unreadable(systemReason(errno));
    }
    struct stat info
    {
    };
    if (::fstat(file.get(), &info) != 0)
        return StoredRead::unreadable(systemReason(errno));
    if (!S_ISREG(info.st_mode))
        return StoredRead::unreadable(FileProblem::notRegularFile());
    // Spare room past the end lets the JSON reader parse the text where it lies.
    QByteArray text;
    text.reserve(qsizetype(info.st_size) + kReadPadding);
    text.resize(qsizetype(info.st_size));
    qsizetype size = 0;
    for (;;) {
        char more[4096];
        // Into the text while it has room, then past it: the file may have grown since.
        const bool inPlace = size < text.size();
        char *into = inPlace ? text.data() + size : more;
        const size_t room = inPlace ? size_t(text.size() - size) : sizeof more;
        const ssize_t got = ::read(file.get(), into, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return StoredRead::unreadable(systemReason(errno));
        if (got == 0)
            break;
        if (!inPlace) {
            text.append(more, got);
            text.reserve(text.size() + kReadPadding);
        }
        size += got;
    }
    text.resize(size);
    return std::optional<QByteArray>(std::move(text));
}

std::optional<qint64> FileStorage::storedSize(const QString &key)
{
    struct stat info
    {
    };
    if (::stat(native(pathOf(key)).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return qint64(info.st_size);
}

WriteOutcome FileStorage::makeFolder()
{
    if (QFileInfo(m_folder).isDir())
        return true;
    const QString parent = QFileInfo(m_folder).absolutePath();
    if (!QDir().mkpath(parent))
        return WriteOutcome::failed(FileProblem::folderNotMade(parent));
    if (::mkdir(native(m_folder).constData(), kPrivateFolder) != 0 && errno != EEXIST)
        return WriteOutcome::failed(systemReason(errno));
    return true;
}

WriteOutcome FileStorage::replaceFile(const QString &path, const QByteArray &text)
{
    // A link is followed, so a store file the user keeps elsewhere stays there.
    const QFileInfo linked(path);
    const QString target = linked.isSymLink() ? linked.symLinkTarget() : path;
    struct stat info
    {
    };
    if (::stat(native(target).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return WriteOutcome::failed(FileProblem::notRegularFile());

    const QString temporary = target + kSavingSuffix;
    const QByteArray temporaryPath = native(temporary);
    const auto failed = [&temporaryPath](int error) {
        ::unlink(temporaryPath.constData());
        return WriteOutcome::failed(systemReason(error));
    };
    ::unlink(temporaryPath.constData());
    Descriptor file(::open(temporaryPath.constData(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFile));
    if (file.get() < 0)
        return WriteOutcome::failed(systemReason(errno));
    if (!writeAll(file.get(), text) || ::fsync(file.get()) != 0 || !file.close())
        return failed(errno);
    if (::rename(temporaryPath.constData(), native(target).constData()) != 0)
        return failed(errno);
    if (const int error = syncFolder(QFileInfo(target).absolutePath()))
        return WriteOutcome::failed(systemReason(error));
    return true;
}

WriteOutcome FileStorage::write(const QString &key, const QByteArray &text)
{
    if (const WriteOutcome folder = makeFolder(); !folder)
        return folder;
    return replaceFile(pathOf(key), text);
}

WriteOutcome FileStorage::keepAside(const QString &key, const QByteArray &text)
{
    const QString stamp = m_clock.now().toUTC().toString(u"yyyyMMdd'T'HHmmsszzz'Z'");
    const QString path = m_folder + u'/' + key + u".unreadable-" + stamp + u".json";
    WriteOutcome outcome = makeFolder();
    if (outcome)
        outcome = replaceFile(path, text);
    if (!outcome) {
        qCWarning(lcStorage).noquote() << "Could not keep a copy of unreadable" << key << "at"
                                       << path << QString(u"(" % *outcome.failure % u")");
        return outcome;
    }
    qCWarning(lcStorage).noquote()
        << "Stored" << key << "could not be read; kept a copy at" << path;
    return outcome;
}

QString FileStorage::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
