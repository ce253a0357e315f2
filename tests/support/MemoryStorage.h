#pragma once

#include "storage/KeyValueStorage.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

// Storage in memory for the tests, the benchmarks and the screenshots: it can start with a stored
// text, records every write, and can be told to fail or to find a key it cannot read.
class MemoryStorage final : public KeyValueStorage
{
public:
    MemoryStorage() = default;
    // Starts with `text` stored under `key`, as a data folder written by an earlier run.
    MemoryStorage(const QString &key, QByteArray text) { values.insert(key, std::move(text)); }

    StoredRead read(const QString &key) override
    {
        const std::lock_guard hold(m_lock);
        ++reads;
        if (const auto reason = unreadable.constFind(key); reason != unreadable.cend())
            return StoredRead::unreadable(*reason);
        const auto it = values.constFind(key);
        return it == values.cend() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    std::optional<qint64> storedSize(const QString &key) override
    {
        const std::lock_guard hold(m_lock);
        const auto it = values.constFind(key);
        return it == values.cend() ? std::nullopt : std::optional<qint64>(it->size());
    }
    WriteOutcome write(const QString &key, const QByteArray &text) override
    {
        const std::lock_guard hold(m_lock);
        if (failWrites)
            return WriteOutcome::failed(failReason);
        values.insert(key, text);
        if (recordWrites)
            writes.append({key, text});
        return true;
    }
    WriteOutcome keepAside(const QString &key, const QByteArray &text) override
    {
        const std::lock_guard hold(m_lock);
        if (failWrites)
            return WriteOutcome::failed(failReason);
        if (recordWrites)
            keptAside.append({key, text});
        return true;
    }

    // From now on every write fails with the system's `reason`, as on a full disk.
    void failWritesWith(QString reason)
    {
        failWrites = true;
        failReason = std::move(reason);
    }

    QHash<QString, QByteArray> values;
    QList<std::pair<QString, QByteArray>> writes;
    QList<std::pair<QString, QByteArray>> keptAside;
    QHash<QString, QString> unreadable; // key → why it cannot be read
    bool failWrites = false;
    QString failReason = QStringLiteral("No space left on device");
    // Off where writes repeat without end (a benchmark's loop), so their texts are not all kept.
    bool recordWrites = true;
    int reads = 0;

private:
    // A store may read its key from a thread of its own. A copy of the storage has a lock of its
    // own.
    struct Lock : std::mutex
    {
        Lock() = default;
        Lock(const Lock &)
            : std::mutex()
        { }
        Lock &operator=(const Lock &) { return *this; }
    };
    Lock m_lock;
};
