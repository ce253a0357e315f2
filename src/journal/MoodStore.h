#pragma once

#include "MoodState.h"
#include "storage/PersistedStore.h"

#include <QHash>
#include <QList>

#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

class Clock;
class RandomSource;
namespace MoodStateCodec {
struct Envelope;
}

// The journal, persisted under "velto-mood": at most one entry per local day, plus the dates
// deleted here whose deletion the service has not yet been told about.
class MoodStore final : public PersistedStore
{
    Q_OBJECT

public:
    // What the record screen hands over to be saved.
    struct Draft
    {
        QString entryDate;
        int score = 0;
        QString note;
        QStringList tagIds;
        // For replaceAll only: when this version was saved, as the service gives it; empty or
        // not a timestamp for now. upsert always saves it now.
        QString updatedAt = {};
    };

    // A day for putDays, its texts as UTF-8.
    struct DayDraft
    {
        qint32 date = 0; // yyyymmdd
        int score = 0;
        QByteArrayView note;
        std::span<const QByteArrayView> tagIds;
        // The note escaped as the journal writes it, without quotes, when the caller has it.
        std::optional<QByteArrayView> noteJson = {};
        // A restore's own id and times, each as the journal writes it; empty for the usual: the
        // id and createdAt of the entry replaced, or new ones, and now.
        QByteArrayView id = {};
        QByteArrayView createdAt = {};
        QByteArrayView updatedAt = {};
    };

    MoodStore(KeyValueStorage &storage, const Clock &clock, RandomSource &random,
              QObject *parent = nullptr);

    // The longest note, in characters as a reader counts them (visibleLength): the record
    // screen takes no more, and the service keeps no longer one.
    static constexpr int kMaxNoteLength = 20000;

    [[nodiscard]] const MoodJournal &entries() const { return m_state.entries; }
    [[nodiscard]] const QStringList &deletedDates() const { return m_state.deletedDates; }
    // When the queued deletion of `date` was made (ISO 8601 UTC); empty when that is not known
    // (a deletion stored by an earlier version) or the date is not queued.
    [[nodiscard]] QString deletedAt(const QString &date) const
    {
        return m_state.deletedAt.value(date);
    }

    // Inserts or replaces the entry of draft.entryDate; a replaced entry keeps its id and
    // createdAt. A draft whose date is not a real day's key is not stored.
    void upsert(const Draft &draft);
    // Saves each draft as upsert would, all in one change and one write: an import of thousands
    // of days. New dates go to the end in the drafts' order.
    void putAll(const QList<Draft> &drafts);
    // The same for days that give each date at most once: the new entries share one text, as
    // the entries of a journal read from storage do. Runs of `daysPerRun` days or more are
    // written side by side.
    static constexpr qsizetype kDaysPerRun = 4096;
    void putDays(std::span<const DayDraft> days, qsizetype daysPerRun = kDaysPerRun);
    // Deletes the date's entry, if any, and remembers the date as deleted, and when. A key that
    // is not a real day's only loses its entry, and is not remembered.
    void remove(const QString &date);
    void clearDeleted();
    [[nodiscard]] std::optional<MoodEntry> getByDate(const QString &date) const;
    // Every entry, newest date first.
    [[nodiscard]] QList<MoodEntry> all() const;
    // Fills the last 90 days, today included, with demonstration entries where none exist.
    void seedDemo();
    void clearAll();

    // Where the local changes stand. A sync takes a mark when it reads the journal to send it;
    // the two operations below then tell the dates saved or deleted here since the mark (by
    // upsert, remove or seedDemo) from the ones the service has been sent.
    [[nodiscard]] quint64 changeMark() const { return m_changes; }
    // Empties the deletion queue of the dates queued before `mark`, which the service has now
    // been told about; deletions made since stay queued. Writes only when the queue shrinks.
    void clearDeletedBefore(quint64 mark);
    // Makes the journal `drafts` in one change, the state clearAll and an upsert of each draft
    // in turn would leave: entries in the drafts' order, new ids, created and updated now; a date
    // given twice ends with its last values at the place of its first; a draft whose date is not
    // a real day's is left out; no queued deletions. A draft that carries its own updatedAt keeps
    // it, as its createdAt too: the next push must not make an old version look like a new edit.
    // Then each date saved or deleted here since `mark` keeps what the user did: its entry stays
    // as it is now, and its deletion stays queued. A date of `kept` that no draft gives keeps
    // the entry it has now, after the drafts' entries.
    // With `next`, the journal's sync state becomes `next`, each date changed here since `mark`
    // added to its pending days, in the same write.
    void replaceAll(const QList<Draft> &drafts, quint64 mark, const QStringList &kept = {},
                    std::optional<SyncState> next = std::nullopt);

    // Where the journal stands with the service's copy; nothing until a sync with a service that
    // keeps a cursor completes, and again after forgetSync() or clearAll(). While there is one,
    // every date saved, deleted, imported or filled with demo days becomes pending, and leaves
    // the refused days.
    [[nodiscard]] const std::optional<SyncState> &syncState() const { return m_state.sync; }
    // Signed out: the journal is stored again without a sync state. Writes only when it had one.
    void forgetSync();
    // Makes the dates pending, as a change would (their entries changed in what they send, a
    // tag's name say), in one write; nothing without a sync state.
    void markPending(const QSet<qint32> &dates);
    // Applies what changed at the service since the last sync, in one change and one write:
    // each draft replaces its date's entry (keeping the entry's id and createdAt, and the entry
    // itself when nothing differs) or is added (in date order when the journal is in date
    // order, as a full exchange leaves it), and each of `deleted` loses its entry. A date changed
    // here since `mark`, or refused in `next`, keeps what it has here. Then the sync state becomes
    // `next`, as replaceAll makes it.
    void applyChanges(const QList<Draft> &changed, const QStringList &deleted, quint64 mark,
                      SyncState next);

    ~MoodStore() override;

    // From this size on, a stored journal is parsed on a worker thread while the program goes on
    // starting; the parsed journal is applied in the event-loop step after that. A journal of ten
    // years (about 1 MB) parses in well under a millisecond, less than the hand-over would cost.
    static constexpr qsizetype kParseAsideFrom = 4 * 1024 * 1024;

protected:
    void appendStateJson(QByteArray &out) const override;
    Stored applyStored(const QByteArray &text) override;

private:
    void setDeletedDates(QStringList dates);
    void keepTimesOfQueuedDates();
    void noteChange(const QString &date) { noteChange(dateNumberOf(QStringView(date))); }
    void noteChange(qint32 date);
    // Marks the date pending in the sync state, if there is one.
    void notePending(qint32 date);
    void takeSyncState(std::optional<SyncState> next, quint64 mark);
    // Adds days no entry holds: in date order into a journal in date order, else at its end.
    void placeNewDays(std::vector<std::pair<qint32, MoodEntry>> added);
    [[nodiscard]] bool changedSince(const QString &date, quint64 mark) const
    {
        return m_changedAt.value(dateNumberOf(QStringView(date)), 0) > mark;
    }

    const Clock &m_clock;
    RandomSource &m_random;
    MoodState m_state;
    // Local changes so far, and the count at each date's latest change (by yyyymmdd, as only
    // real days' keys change); for this run only.
    quint64 m_changes = 0;
    QHash<qint32, quint64> m_changedAt;
    // A large stored journal parsed aside: the worker fills m_parsed, and the step that applies
    // it takes it after joining the worker.
    std::unique_ptr<MoodStateCodec::Envelope> m_parsed;
    std::thread m_parser;
};
