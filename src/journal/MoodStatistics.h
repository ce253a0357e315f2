#pragma once

#include "MoodEntry.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <span>

class MoodJournal;

// The numbers behind the home and analysis screens. Everything here is a pure function of the
// entries it is given; a missing value is an empty optional, never 0. The analysis screen calls
// these on every redraw, so each is one pass over the entries or a bounded number of lookups.
namespace MoodStatistics {

// Days in a row with an entry, ending today, or yesterday while today is still unrecorded.
[[nodiscard]] int computeStreak(const MoodJournal &journal, QDate today);

// Means of the scores: over all given entries, and over those dated from six days before today
// up to today (a later date, pulled or stored by an older version, is not among them).
[[nodiscard]] std::optional<double> average(std::span<const MoodEntry> entries);
[[nodiscard]] std::optional<double> weekAverage(std::span<const MoodEntry> entries, QDate today);

// How many entries have each score; index = score 1..10, index 0 and other scores stay out.
[[nodiscard]] std::array<int, 11> distribution(std::span<const MoodEntry> entries);

// The year's best (score ≥ 9) and worst (score ≤ 2) days, newest first.
struct Extremes
{
    QList<MoodEntry> highlights;
    QList<MoodEntry> lows;
};
[[nodiscard]] Extremes extremes(std::span<const MoodEntry> entries, int year);

// A month laid out in weeks starting on Sunday: blank cells up to the 1st, then one per day.
struct CalendarCell
{
    std::optional<QString> date; // none for a blank
    std::optional<int> score;

    bool operator==(const CalendarCell &) const = default;
};
[[nodiscard]] QList<CalendarCell> monthCalendar(const MoodJournal &journal, int year, int month);

// The year as 12 rows of 31 pixels; days past a month's end are absent.
enum class PixelState { Absent, Empty, Scored };
struct Pixel
{
    PixelState state = PixelState::Absent;
    int score = 0; // meaningful only when Scored

    bool operator==(const Pixel &) const = default;
};
using YearPixels = std::array<std::array<Pixel, 31>, 12>;
[[nodiscard]] YearPixels yearPixels(const MoodJournal &journal, int year);

// Mean score of each month of the year, January first.
[[nodiscard]] std::array<std::optional<double>, 12> monthlyTrend(const MoodJournal &journal,
                                                                 int year);

// The last `n` days, oldest first and ending today, with their weekday letter.
struct RecentDay
{
    QString date;
    QString weekday; // the bare letter, e.g. 三
    std::optional<int> score;

    bool operator==(const RecentDay &) const = default;
};
[[nodiscard]] QList<RecentDay> recentDays(const MoodJournal &journal, int n, QDate today);

// Tag use counts, most used first; ties keep the order the tags were first met in.
struct TagCount
{
    QString tagId;
    int count = 0;

    bool operator==(const TagCount &) const = default;
};
[[nodiscard]] QList<TagCount> topTags(std::span<const MoodEntry> entries, int limit);

// The tags of good days (score ≥ 7) and of bad days (score ≤ 4).
struct TagCorrelation
{
    QList<TagCount> high;
    QList<TagCount> low;
};
[[nodiscard]] TagCorrelation tagCorrelation(std::span<const MoodEntry> entries, int limit);

} // namespace MoodStatistics
