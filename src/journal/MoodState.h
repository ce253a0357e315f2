#pragma once

#include "MoodJournal.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Where this journal stands with the service's copy, for a sync that sends only what changed:
// the account and the service's cursor after the last completed sync, the days changed here
// since (saved, deleted, imported), and the days the service would not keep, with its reason
// code ("noteTooLong", "tagsTooLong", "invalid"). Days are yyyymmdd numbers.
struct SyncState
{
    QString account;
    qint64 cursor = 0;
    QSet<qint32> pending;
    QMap<qint32, QString> refused;

    friend bool operator==(const SyncState &, const SyncState &) = default;
};

// The data state of the mood store, as stored under "velto-mood".
struct MoodState
{
    MoodJournal entries;
    QStringList deletedDates;
    // When each queued deletion was made, for the dates whose time is known; stored as the member
    // "deletedAt" after the two above, and left out while it is empty, so a journal without timed
    // deletions is stored as earlier versions store it (which keep the member as an unknown one).
    QHash<QString, QString> deletedAt;
    // Only while signed in and synced with a service that keeps a cursor: stored as the member
    // "sync" after those above, and left out otherwise, so a signed-out journal is stored as
    // earlier versions store it.
    std::optional<SyncState> sync;

    // A stored field of another shape than this version writes (say, null) is written back as it
    // was read until an operation replaces the field; readers see the field's default meanwhile.
    std::optional<QByteArray> entriesVerbatim;
    std::optional<QByteArray> deletedDatesVerbatim;
    std::optional<QByteArray> deletedAtVerbatim;
    // Stored members this version does not know: quoted key and value, as compact JSON.
    std::vector<std::pair<QByteArray, QByteArray>> extras;
};

// The fields a stored state carries; a field it lacks keeps its current value.
struct StoredMoodState
{
    std::optional<MoodJournal> entries;
    std::optional<QByteArray> entriesVerbatim;
    std::optional<QStringList> deletedDates;
    std::optional<QByteArray> deletedDatesVerbatim;
    // The times of the deletions, by date: those given as timestamps, whatever the dates.
    std::optional<QHash<QString, QString>> deletedAt;
    std::optional<QByteArray> deletedAtVerbatim;
    // Present when the member was stored; nothing inside when it could not be read (the next
    // sync is then a full exchange).
    std::optional<std::optional<SyncState>> sync;
    std::vector<std::pair<QByteArray, QByteArray>> extras;
};
