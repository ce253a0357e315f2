/*
 * Reads and writes whole texts as files in one folder, named after their keys. write() and
 * keepAside() both create the folder when needed and go through writeAtomically(); keepAside()
 * differs in using a time-stamped name, so the key's normal file is left alone.
 */
#include "FileStorage.h"

#include "StorageLog.h"
#include "shell/Clock.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr qint64 kReadPadding = 64; // what simdjson reads past the end of a text

bool writeAtomically(const QString &path, const QByteArray &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write must not reach commit(), which is what puts the new file in place of the old.
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

// The clock is held by reference and must outlive this object.
FileStorage::FileStorage(QString folder, const Clock &clock)
    : m_folder(std::move(folder))
    , m_clock(clock)
{ }

QString FileStorage::pathOf(const QString &key) const
{
    return m_folder + u'/' + key + u".json";
}

std::optional<QByteArray> FileStorage::read(const QString &key)
{
    QFile file(pathOf(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Spare room past the end lets the JSON reader parse the text where it lies.
    const qint64 size = file.size();
    QByteArray text;
    text.reserve(size + kReadPadding);
    text.resize(size);
    const qint64 read = file.read(text.data(), size);
    if (read < 0)
        return std::nullopt;
    // Fewer bytes than size() may arrive, so the text is cut to what was read.
    text.resize(read);
    return text;
}

bool FileStorage::write(const QString &key, const QByteArray &text)
{
    if (!QDir().mkpath(m_folder))
        return false;
    return writeAtomically(pathOf(key), text);
}

bool FileStorage::keepAside(const QString &key, const QByteArray &text)
{
    // Milliseconds keep copies made at different moments apart; the literal Z is right only
    // because of toUTC().
    const QString stamp = m_clock.now().toUTC().toString(u"yyyyMMdd'T'HHmmsszzz'Z'");
    const QString path = m_folder + u'/' + key + u".unreadable-" + stamp + u".json";
    if (!QDir().mkpath(m_folder) || !writeAtomically(path, text)) {
        qCWarning(lcStorage).noquote()
            << "Could not keep a copy of unreadable" << key << "at" << path;
        return false;
    }
    qCWarning(lcStorage).noquote()
        << "Stored" << key << "could not be read; kept a copy at" << path;
    return true;
}

QString FileStorage::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
