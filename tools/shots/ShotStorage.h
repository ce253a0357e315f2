#pragma once

#include "journal/KeyValueStorage.h"

#include <QHash>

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
        m_values.insert(key, text);
        return true;
    }
    WriteOutcome keepAside(const QString &, const QByteArray &) override { return true; }

private:
    QHash<QString, QByteArray> m_values;
};
