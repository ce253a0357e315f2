#pragma once

#include "journal/KeyValueStorage.h"

#include <QHash>
#include <QList>

// Storage in memory that records every write and can be told to fail; for store tests.
class MemoryStorage final : public KeyValueStorage
{
public:
    std::optional<QByteArray> read(const QString &key) override
    {
        ++reads;
        const auto it = values.constFind(key);
        return it == values.cend() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    bool write(const QString &key, const QByteArray &text) override
    {
        if (failWrites)
            return false;
        values.insert(key, text);
        writes.append({key, text});
        return true;
    }
    bool keepAside(const QString &key, const QByteArray &text) override
    {
        if (failWrites)
            return false;
        keptAside.append({key, text});
        return true;
    }

    QHash<QString, QByteArray> values;
    QList<std::pair<QString, QByteArray>> writes;
    QList<std::pair<QString, QByteArray>> keptAside;
    bool failWrites = false;
    int reads = 0;
};
