#pragma once

#include "MoodJournal.h"

#include <QByteArray>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The data state of the mood store, as stored under "velto-mood".
struct MoodState
{
    MoodJournal entries;
    QStringList deletedDates;

    // A stored field of another shape than this version writes (say, null) is written back as it
    // was read until an operation replaces the field; readers see the field's default meanwhile.
    std::optional<QByteArray> entriesVerbatim;
    std::optional<QByteArray> deletedDatesVerbatim;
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
    std::vector<std::pair<QByteArray, QByteArray>> extras;
};
