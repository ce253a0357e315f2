/*
 * Walks the file system one folder at a time and checks names typed for a file. m_folder is kept
 * as a clean absolute path, which the constructor, enter() and goUp() each preserve, and the other
 * methods query the disk afresh from it.
 */
#include "SaveLocation.h"

#include "ExportFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr qsizetype kMaxNameBytes = 255;

} // namespace

SaveLocation::SaveLocation()
    : SaveLocation(ExportFile::defaultFolder())
{ }

SaveLocation::SaveLocation(const QString &folder)
    : m_folder(QDir::cleanPath(QDir(folder).absolutePath()))
{
    // With only /home present, /home/a/b climbs to /home/a and then to /home. The root test ends
    // the loop even if no folder is found.
    while (!QFileInfo(m_folder).isDir() && !QDir(m_folder).isRoot())
        m_folder = QFileInfo(m_folder).absolutePath();
}

QString SaveLocation::folderName() const
{
    const QString name = QFileInfo(m_folder).fileName();
    return name.isEmpty() ? QStringLiteral("/") : name;
}

QStringList SaveLocation::subfolders() const
{
    return QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                    QDir::Name | QDir::IgnoreCase);
}

bool SaveLocation::canGoUp() const
{
    return !QDir(m_folder).isRoot();
}

bool SaveLocation::goUp()
{
    if (!canGoUp())
        return false;
    m_folder = QFileInfo(m_folder).absolutePath();
    return true;
}

bool SaveLocation::enter(const QString &name)
{
    // Refusing "..", slashes and empty names means a move goes exactly one level down.
    if (!isValidFileName(name))
        return false;
    const QString inside = QDir(m_folder).filePath(name);
    if (!QFileInfo(inside).isDir())
        return false;
    m_folder = QDir::cleanPath(inside);
    return true;
}

bool SaveLocation::isValidFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    if (name.contains(u'/') || name.contains(QChar(u'\0')))
        return false;
    if (name.front().isSpace() || name.back().isSpace())
        return false;
    // The limit counts bytes, not characters: 127 letters "é" take 254 bytes and fit, 128 take 256
    // and do not.
    return name.toUtf8().size() <= kMaxNameBytes;
}

bool SaveLocation::exists(const QString &name) const
{
    return isValidFileName(name) && QFileInfo::exists(filePath(name));
}

QString SaveLocation::filePath(const QString &name) const
{
    // Expects a name that passed isValidFileName(): QDir::filePath() returns an absolute name
    // unchanged, outside the folder.
    return QDir(m_folder).filePath(name);
}
