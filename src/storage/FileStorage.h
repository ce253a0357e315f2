#pragma once

#include "KeyValueStorage.h"

#include <QString>

class Clock;

// One file per key, "<key>.json", in one folder that only this user may enter. Every write
// replaces its file atomically and durably, so a crash or power cut mid-write leaves either the
// old text or the new one. Only regular files are read: anything else under a key's name (a
// folder, a pipe) counts as a value that cannot be read.
class FileStorage final : public KeyValueStorage
{
public:
    // Takes the folder over, so build it only while holding the folder's lock: narrows the
    // folder and the store files to this user and removes the temporary files a crash left.
    FileStorage(QString folder, const Clock &clock);

    [[nodiscard]] StoredRead read(const QString &key) override;
    [[nodiscard]] std::optional<qint64> storedSize(const QString &key) override;
    WriteOutcome write(const QString &key, const QByteArray &text) override;
    WriteOutcome keepAside(const QString &key, const QByteArray &text) override;

    [[nodiscard]] QString folder() const { return m_folder; }
    [[nodiscard]] QString pathOf(const QString &key) const;

    // The program's data folder: AppDataLocation for the application name "Aurelo".
    static QString defaultFolder();

private:
    void tidyFolder();
    [[nodiscard]] WriteOutcome makeFolder();
    [[nodiscard]] WriteOutcome replaceFile(const QString &path, const QByteArray &text);

    QString m_folder;
    const Clock &m_clock;
};
