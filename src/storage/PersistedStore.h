#pragma once

#include "KeyValueStorage.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <future>
#include <optional>
#include <vector>

// The shared persistence of every store: the whole data state is written as one envelope,
// {"state":{...},"version":0}, under the store's key after every change, and the stored envelope
// is applied once, in an event-loop step of its own right after the store is created or, for a
// store that prepares the text first, after that (or by the first operation, when that comes
// sooner).
//
// A stored text is never lost: one that was not applied, or applied only in part, is kept aside
// before the first write replaces it; a stored value that cannot be read at all is never
// replaced, and every write of that run fails.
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

    // Why the last write did not store the state, in words for the user; nothing when it did or
    // nothing was written yet. Operations do not fail: a caller that must tell the user asks.
    [[nodiscard]] const std::optional<QString> &writeFailure() const { return m_writeFailure; }

Q_SIGNALS:
    void changed();
    void hydrated();

protected:
    // What became of a stored text.
    enum class Stored {
        Applied, // its state was merged into the store
        // Merged, but a member could not be taken (of another type than the store holds there):
        // the text counts as not applied for the keep-aside, so the first write keeps a copy.
        // Any store whose applyStored() drops part of what it read answers this.
        AppliedInPart,
        NotApplied, // valid JSON without a state to take (null, no "state", not an object)
        OtherVersion, // a numeric version other than 0
        Unreadable, // not valid JSON
        // Applied in part; the rest arrives asynchronously (the session's tokens from the
        // credential store), and the store calls finishHydration() once it has.
        Pending,
    };

    PersistedStore(QString key, KeyValueStorage &storage, QObject *parent);

    // When the step that applies the stored text runs.
    enum class ApplyStep {
        Next, // the event-loop step right after the store is created
        WhenAsked, // the store calls runApplyStep() itself, once it has prepared the text
    };

    // Reads the stored text now and schedules applying it; the derived constructor calls this
    // last, once its defaults are in place.
    void startHydration(ApplyStep step = ApplyStep::Next);
    // The same for a store that reads its text on a thread of its own, by readAside(), and then
    // calls runApplyStep(). Until the read is done, a write, a keep-aside or the apply step waits
    // for it, so a stored text is never replaced unseen.
    void startHydrationAside();
    // The store's own thread reads the stored text here, once; the text read, for it to prepare.
    [[nodiscard]] std::optional<QByteArray> readAside();
    // The step that startHydration(ApplyStep::WhenAsked) leaves to the store: applies the text,
    // or, when a write came first, only reports hydration. Runs once; later calls do nothing.
    void runApplyStep() { hydrate(); }

    // Appends the data state as a compact JSON object, fields in declaration order.
    virtual void appendStateJson(QByteArray &out) const = 0;
    // Parses `text` and, when it carries a state of version 0, merges it into the store.
    virtual Stored applyStored(const QByteArray &text) = 0;

    // Applies the stored text now if its step has not run yet. An operation calls it before it
    // changes the state, so the change lands on the stored state rather than on the defaults.
    void applyStoredNow();

    // Ends every operation: notifies subscribers, then writes the whole state through.
    void commit();
    // The same for an operation that has already written the envelope of its new state, exactly
    // as envelope() would: a journal of thousands of days is then not written out a second time.
    void commit(const QByteArray &envelope);
    // What an envelope holds before and after the state.
    static constexpr QByteArrayView kEnvelopeHead = "{\"state\":";
    static constexpr QByteArrayView kEnvelopeTail = ",\"version\":0}";

    // Completes a hydration that applyStored() left Pending: notifies subscribers, sets the
    // hydrated flag and calls the finish listeners.
    void finishHydration();

    // Whether the envelope's version lets its state be taken: absent, not a number, or 0.
    static bool versionTakesState(std::optional<double> numericVersion)
    {
        return !numericVersion || *numericVersion == 0.0;
    }

private:
    enum class Load {
        Waiting, // read, not yet applied
        Done,
        Abandoned, // a write came first: the stored text is kept aside instead of applied
    };

    void hydrate();
    void takeRead(StoredRead read);
    void awaitReadAside();
    void markHydrated();
    void write(const QByteArray *prepared = nullptr);
    void abandonLoad();
    void appendEnvelope(QByteArray &out) const;

    QString m_key;
    KeyValueStorage &m_storage;
    Load m_load = Load::Waiting;
    std::optional<QByteArray> m_storedText;
    // A read on the store's thread: it fills m_readAside, then keeps its promise.
    std::promise<void> m_readAsideDone;
    std::future<void> m_readingAside;
    std::optional<StoredRead> m_readAside;
    // Why the stored value cannot be read; while set, nothing is written over it.
    std::optional<QString> m_unreadable;
    std::optional<QString> m_writeFailure;
    // Reused by every write, so a large store does not fault in fresh pages each time.
    QByteArray m_writeBuffer;
    // A stored text that was not applied; kept aside before the first write replaces it.
    std::optional<QByteArray> m_unapplied;
    bool m_hydrated = false;
    quint64 m_nextListenerId = 0;
    std::vector<std::pair<quint64, std::function<void()>>> m_finishListeners;
};
