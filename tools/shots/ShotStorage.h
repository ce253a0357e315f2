#pragma once

#include "storage/KeyValueStorage.h"

#include <QHash>

#include <optional>

// Stores kept in memory, so a shot never reads or writes a real data folder and every run starts
// from the same data.
class ShotStorage final : public KeyValueStorage
{
public:
    StoredRead read(const QString &key) override
    {
        const auto it = m_values.constFind(key);
        return it == m_values.cend() ? std::nullopt : std::optional<QByteArray>(*it);
    }
    WriteOutcome write(const QString &key, const QByteArray &text) override
    {
        if (m_failure)
            return WriteOutcome::failed(*m_failure);
        m_values.insert(key, text);
        return true;
    }
    // From now on every write fails with the system's `reason`, as on a full disk.
    void failWrites(QString reason) { m_failure = std::move(reason); }
    WriteOutcome keepAside(const QString &, const QByteArray &) override { return true; }

private:
    QHash<QString, QByteArray> m_values;
    std::optional<QString> m_failure;
};
