#pragma once

#include <QLockFile>
#include <QString>

// Makes one running program the only owner of the data folder.
class DataFolderLock
{
public:
    explicit DataFolderLock(const QString &folder);

    // False when another live process holds the folder.
    [[nodiscard]] bool acquire();
    [[nodiscard]] bool isLocked() const { return m_lock.isLocked(); }

private:
    QString m_folder;
    QLockFile m_lock;
};
