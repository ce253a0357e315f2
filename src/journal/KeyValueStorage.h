#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Text values under text keys that survive restarts. Each store owns one key.
class KeyValueStorage
{
public:
    virtual ~KeyValueStorage() = default;

    // The stored text, or nothing when the key has never been written.
    [[nodiscard]] virtual std::optional<QByteArray> read(const QString &key) = 0;
    // Replaces the whole value; false when the storage could not take it.
    virtual bool write(const QString &key, const QByteArray &text) = 0;
    // Saves a stored text that could not be applied under a name of its own, so the write that
    // replaces it does not lose it. False when the copy could not be made.
    virtual bool keepAside(const QString &key, const QByteArray &text) = 0;
};
