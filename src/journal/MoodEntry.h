#pragma once

#include <QString>
#include <QStringList>

// One day's record; at most one per local calendar day.
struct MoodEntry
{
    QString id;
    QString entryDate; // date key "YYYY-MM-DD", equal to its key in the journal
    int score = 0;     // 1..10
    QString note;
    QStringList tagIds; // in the order they were picked
    QString createdAt;  // ISO 8601 UTC with milliseconds
    QString updatedAt;

    bool operator==(const MoodEntry &) const = default;
};
