#include "DataFolderLock.h"

#include <QDir>

DataFolderLock::DataFolderLock(const QString &folder)
    : m_folder(folder)
    , m_lock(folder + u"/aurelo.lock")
{
    // A lock left by a crashed process is stale once its process is gone; never by age alone.
    m_lock.setStaleLockTime(0);
}

bool DataFolderLock::acquire()
{
    return QDir().mkpath(m_folder) && m_lock.tryLock(0);
}
