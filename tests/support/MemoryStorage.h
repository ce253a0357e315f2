#pragma once

#include "storage/KeyValueStorage.h"

#include <QHash>
#include <QList>

// Storage in memory that records every write and can be told to fail, or to find a key it
// cannot read; for store tests.
class MemoryStorage final : public KeyValueStorage
{
public:
    StoredRead read(const QString &key) override
    {
        ++reads;
        if (const auto reason = unreadable.constFind(key); reason != unreadable.cend())
            return StoredRead::unreadable(*reason);
        const auto it = values.constFind(key);
        return it == values.cend() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    WriteOutcome write(const QString &key, const QByteArray &text) override
    {
        if (failWrites)
            return WriteOutcome::failed(failReason);
        values.insert(key, text);
        writes.append({key, text});
        return true;
    }
    WriteOutcome keepAside(const QString &key, const QByteArray &text) override
    {
        if (failWrites)
            return WriteOutcome::failed(failReason);
        keptAside.append({key, text});
        return true;
    }

    QHash<QString, QByteArray> values;
    QList<std::pair<QString, QByteArray>> writes;
    QList<std::pair<QString, QByteArray>> keptAside;
    QHash<QString, QString> unreadable; // key → why it cannot be read
    bool failWrites = false;
    QString failReason = QStringLiteral("No space left on device");
    int reads = 0;
};
