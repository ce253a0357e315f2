#pragma once

#include <QLockFile>
#include <QString>

// Makes one running program the only owner of the data folder.
class DataFolderLock
{
public:
    enum class Outcome { Acquired, HeldByAnother, Unusable };

    explicit DataFolderLock(const QString &folder);

    // The lock file of `folder`.
    static QString lockPath(const QString &folder) { return folder + u"/aurelo.lock"; }

    // Makes the folder when it is missing (open to this user only) and takes its lock.
    [[nodiscard]] Outcome acquire();
    // What is wrong with the folder, once acquire() found it unusable.
    [[nodiscard]] QString problem() const { return m_problem; }

private:
    QString m_folder;
    QLockFile m_lock;
    QString m_problem;
};
