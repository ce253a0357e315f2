#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What reading a key found: its text; nothing, when the key has never been written; or a value
// that is there but cannot be read, which must then never be replaced.
struct StoredRead
{
    StoredRead(std::nullopt_t) { }
    StoredRead(std::optional<QByteArray> stored)
        : text(std::move(stored))
    { }
    static StoredRead unreadable(QString reason)
    {
        StoredRead read(std::nullopt);
        read.failure = std::move(reason);
        return read;
    }

    explicit operator bool() const { return text.has_value(); }
    const QByteArray &operator*() const { return *text; }

    std::optional<QByteArray> text;
    std::optional<QString> failure; // why the value there cannot be read
};

// How a write went; on failure the system's reason, to show the user.
struct WriteOutcome
{
    WriteOutcome(bool ok)
    {
        if (!ok)
            failure = QString();
    }
    static WriteOutcome failed(QString reason)
    {
        WriteOutcome outcome(false);
        outcome.failure = std::move(reason);
        return outcome;
    }

    explicit operator bool() const { return !failure; }

    std::optional<QString> failure;
};

// Text values under text keys that survive restarts. Each store owns one key.
class KeyValueStorage
{
public:
    virtual ~KeyValueStorage() = default;

    // A store may read its key on a thread of its own while the others use theirs: read() of one
    // key must allow other keys' calls beside it.
    [[nodiscard]] virtual StoredRead read(const QString &key) = 0;
    // How long the key's stored text is, found without reading it; nothing when that is unknown
    // or nothing is stored.
    [[nodiscard]] virtual std::optional<qint64> storedSize(const QString & /*key*/)
    {
        return std::nullopt;
    }
    // Replaces the whole value.
    virtual WriteOutcome write(const QString &key, const QByteArray &text) = 0;
    // Saves a stored text that could not be applied under a name of its own, so the write that
    // replaces it does not lose it.
    virtual WriteOutcome keepAside(const QString &key, const QByteArray &text) = 0;
};
