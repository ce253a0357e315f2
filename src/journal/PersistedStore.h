#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class KeyValueStorage;

// The shared persistence of every store: the whole data state is written as one envelope,
// {"state":{...},"version":0}, under the store's key after every change, and the stored envelope
// is applied once, in an event-loop step of its own right after the store is created.
//
// Subscribing to changes is connecting to changed(); it is emitted after every operation and
// after hydration.
class PersistedStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasHydrated READ hasHydrated NOTIFY hydrated)

public:
    ~PersistedStore() override;

    [[nodiscard]] QString key() const { return m_key; }
    [[nodiscard]] bool hasHydrated() const { return m_hydrated; }

    // Calls `listener` once when hydration completes; never when it has already completed, so a
    // caller asks hasHydrated() before and after registering. The returned function unregisters.
    [[nodiscard]] std::function<void()> onFinishHydration(std::function<void()> listener);

    // The text the next write stores: the envelope of the current state.
    [[nodiscard]] QByteArray envelope() const;

Q_SIGNALS:
    void changed();
    void hydrated();

protected:
    // What became of a stored text.
    enum class Stored {
        Applied, // its state was merged into the store
        NotApplied, // valid JSON without a state to take (null, no "state", not an object)
        OtherVersion, // a numeric version other than 0
        Unreadable, // not valid JSON
        // Applied in part; the rest arrives asynchronously (the session's tokens from the
        // credential store), and the store calls finishHydration() once it has.
        Pending,
    };

    PersistedStore(QString key, KeyValueStorage &storage, QObject *parent);

    // Reads the stored text now and schedules applying it; the derived constructor calls this
    // last, once its defaults are in place.
    void startHydration();

    // Appends the data state as a compact JSON object, fields in declaration order.
    virtual void appendStateJson(QByteArray &out) const = 0;
    // Parses `text` and, when it carries a state of version 0, merges it into the store.
    virtual Stored applyStored(const QByteArray &text) = 0;

    // Ends every operation: notifies subscribers, then writes the whole state through.
    void commit();

    // Completes a hydration that applyStored() left Pending: notifies subscribers, sets the
    // hydrated flag and calls the finish listeners.
    void finishHydration();

    // Whether the envelope's version lets its state be taken: absent, not a number, or 0.
    static bool versionTakesState(std::optional<double> numericVersion)
    {
        return !numericVersion || *numericVersion == 0.0;
    }

private:
    void hydrate();
    void markHydrated();
    void write();
    void appendEnvelope(QByteArray &out) const;

    QString m_key;
    KeyValueStorage &m_storage;
    std::optional<QByteArray> m_storedText;
    // Reused by every write, so a large store does not fault in fresh pages each time.
    QByteArray m_writeBuffer;
    // A stored text that was not applied; kept aside before the first write replaces it.
    std::optional<QByteArray> m_unapplied;
    bool m_hydrated = false;
    quint64 m_nextListenerId = 0;
    std::vector<std::pair<quint64, std::function<void()>>> m_finishListeners;
};
