#pragma once

#include "MoodState.h"
#include "PersistedStore.h"

#include <QList>

#include <optional>

class Clock;
class RandomSource;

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
    };

    MoodStore(KeyValueStorage &storage, const Clock &clock, RandomSource &random,
              QObject *parent = nullptr);

    [[nodiscard]] const MoodJournal &entries() const { return m_state.entries; }
    [[nodiscard]] const QStringList &deletedDates() const { return m_state.deletedDates; }

    // Inserts or replaces the entry of draft.entryDate; a replaced entry keeps its id and
    // createdAt.
    void upsert(const Draft &draft);
    // Deletes the date's entry, if any, and remembers the date as deleted.
    void remove(const QString &date);
    void clearDeleted();
    [[nodiscard]] std::optional<MoodEntry> getByDate(const QString &date) const;
    // Every entry, newest date first.
    [[nodiscard]] QList<MoodEntry> all() const;
    // Fills the last 90 days, today included, with demonstration entries where none exist.
    void seedDemo();
    void clearAll();

protected:
    void appendStateJson(QByteArray &out) const override;
    Stored applyStored(const QByteArray &text) override;

private:
    void setDeletedDates(QStringList dates);

    const Clock &m_clock;
    RandomSource &m_random;
    MoodState m_state;
};
