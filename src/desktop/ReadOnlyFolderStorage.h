#pragma once

#include "storage/KeyValueStorage.h"

#include <QString>

// The stores' files in a data folder, read as they are and never written: for a run that does
// not own the folder. Unlike FileStorage it leaves the folder exactly as it finds it.
class ReadOnlyFolderStorage final : public KeyValueStorage
{
public:
    explicit ReadOnlyFolderStorage(QString folder);

    [[nodiscard]] StoredRead read(const QString &key) override;
    WriteOutcome write(const QString &key, const QByteArray &text) override;
    WriteOutcome keepAside(const QString &key, const QByteArray &text) override;

private:
    QString m_folder;
};
