#pragma once

#include "storage/KeyValueStorage.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Storage in memory for the benchmarks: it may start with a stored journal under "velto-mood" (or
// any text put under a key), takes every write and keeps nothing aside.
class BenchStorage final : public KeyValueStorage
{
public:
    BenchStorage() = default;
    explicit BenchStorage(QByteArray moodEnvelope)
    {
        m_values.insert(QStringLiteral("velto-mood"), std::move(moodEnvelope));
    }

    void put(const QString &key, QByteArray text) { m_values.insert(key, std::move(text)); }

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
