/*
 * Reads each key from "<key>.json" in one folder and refuses both kinds of write with a failed
 * outcome. A missing file is told apart from one that is there but cannot be read.
 */
#include "ReadOnlyFolderStorage.h"

#include <QFile>
#include <QFileInfo>

ReadOnlyFolderStorage::ReadOnlyFolderStorage(QString folder)
    : m_folder(std::move(folder))
{ }

StoredRead ReadOnlyFolderStorage::read(const QString &key)
{
    const QString path = m_folder + u'/' + key + u".json";
    const QFileInfo info(path);
    // exists() follows links, so a link to a missing target would look absent; the second test
    // sends it on to be reported as unreadable.
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    // Only a regular file: a pipe under the name must not hold the run up.
    if (!info.isFile())
        return StoredRead::unreadable(QStringLiteral("not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return StoredRead::unreadable(file.errorString());
    return std::optional<QByteArray>(file.readAll());
}

WriteOutcome ReadOnlyFolderStorage::write(const QString &, const QByteArray &)
{
    return WriteOutcome::failed(QStringLiteral("the data folder is only read here"));
}

WriteOutcome ReadOnlyFolderStorage::keepAside(const QString &, const QByteArray &)
{
    return WriteOutcome::failed(QStringLiteral("the data folder is only read here"));
}
