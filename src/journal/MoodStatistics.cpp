/*
 * Computes streaks, means, counts and calendar grids from the journal's entries. Functions that
 * look days up by date go through the journal's keys, whereas those that walk the entries,
 * monthlyTrend among them, read each entry's own date. Dates are compared as yyyymmdd numbers, and
 * QDate comes in only where calendar arithmetic is needed. Both tag functions share countTags and
 * differ only in the filter they pass. No state is kept between calls.
 */
#include "MoodStatistics.h"

#include "DateKeys.h"
#include "MoodJournal.h"
#include "base/Utf8Text.h"

#include <QHash>

#include <algorithm>

namespace {

// Dates are handled as yyyymmdd numbers, which order like their keys and need no text.
qint32 numberOf(QDate date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

// The number of the day before that of `number`; only a month's first day needs the calendar.
qint32 dayBefore(qint32 number)
{
    if (number % 100 > 1)
        return number - 1;
    return numberOf(QDate(number / 10000, number / 100 % 100, 1).addDays(-1));
}

int yearOf(qint32 number)
{
    return number / 10000;
}

// For 20250301, dividing by 100 leaves 202503, whose last two digits are the month 3. A number of
// 0 gives month 0, which callers that index by month must reject.
int monthOf(qint32 number)
{
    return number / 100 % 100;
}

std::optional<int> scoreOn(const MoodJournal &journal, QDate date)
{
    const MoodEntry *entry = journal.findDate(numberOf(date));
    return entry ? std::optional<int>(entry->score()) : std::nullopt;
}

// Counts the tags of the entries `keep` accepts. `index` maps a tag's UTF-8 bytes to its place in
// `counts`, which grows in the order tags are first met.
template <typename Keep>
QList<MoodStatistics::TagCount> countTags(std::span<const MoodEntry> entries, int limit, Keep keep)
{
    QList<MoodStatistics::TagCount> counts;
    QHash<QByteArray, qsizetype> index;
    for (const MoodEntry &entry : entries) {
        if (!keep(entry))
            continue;
        entry.forEachTagId([&](QByteArrayView tag) {
            // Look up without copying; only a tag met for the first time is copied.
            const auto it = index.constFind(QByteArray::fromRawData(tag.data(), tag.size()));
            if (it != index.cend()) {
                ++counts[*it].count;
                return;
            }
            // The stored key must own its bytes, unlike the borrowed one used for the lookup.
            // counts.size() is read before the append, so it is the place the new tag takes.
            index.insert(tag.toByteArray(), counts.size());
            counts.append({textFromUtf8(tag), 1});
        });
    }
    // A stable sort keeps tags with equal counts in first-met order. The places held in `index` no
    // longer match afterwards, so it must not be used past this point.
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto &a, const auto &b) { return a.count > b.count; });
    // Clamping makes a negative limit give an empty list and keeps a large one from padding the
    // list with blank tags.
    counts.resize(std::clamp<qsizetype>(limit, 0, counts.size()));
    return counts;
}

} // namespace

namespace MoodStatistics {

int computeStreak(const MoodJournal &journal, QDate today)
{
    qint32 expected = numberOf(today);
    // Without an entry today the count starts from yesterday; if that day is missing too, the walk
    // below stops at once and the streak is 0.
    if (!journal.findDate(expected))
        expected = dayBefore(expected);
    // A streak can be a century long: the dates are walked back once, not looked up one by one.
    int streak = 0;
    // `expected` is the next date that would extend the streak. With 20250301, 20250228 and
    // 20250226 recorded and 20250302 as today, the walk matches the first two, then expects
    // 20250227, meets 20250226 and stops at 2.
    journal.whileDatesLatestFirst([&](qint32 date) {
        if (date > expected)
            return true; // after the day the streak ends on
        if (date != expected)
            return false;
        ++streak;
        expected = dayBefore(expected);
        return true;
    });
    return streak;
}

std::optional<double> average(std::span<const MoodEntry> entries)
{
    if (entries.empty())
        return std::nullopt;
    qint64 sum = 0;
    for (const MoodEntry &entry : entries)
        sum += entry.score();
    // Converting before dividing keeps the fraction: scores 7 and 8 give 7.5.
    return double(sum) / double(entries.size());
}

std::optional<double> weekAverage(std::span<const MoodEntry> entries, QDate today)
{
    // Six days back plus today makes seven days: for 20250303 the cutoff is 20250225. Subtracting
    // 6 from the number itself would go wrong across a month's start.
    const qint32 cutoff = numberOf(today.addDays(-6));
    const qint32 last = numberOf(today);
    qint64 sum = 0;
    qint64 count = 0;
    for (const MoodEntry &entry : entries) {
        if (entry.dateNumber() >= cutoff && entry.dateNumber() <= last) {
            sum += entry.score();
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return double(sum) / double(count);
}

std::array<int, 11> distribution(std::span<const MoodEntry> entries)
{
    std::array<int, 11> counts{};
    for (const MoodEntry &entry : entries) {
        // The score is used as an array index, so this check also keeps an out-of-range score from
        // writing outside the 11 slots.
        if (entry.score() >= 1 && entry.score() <= 10)
            ++counts[size_t(entry.score())];
    }
    return counts;
}

// Scores from 3 to 8 go in neither list. Entries with the same date keep the order they were given
// in.
Extremes extremes(std::span<const MoodEntry> entries, int year)
{
    Extremes result;
    for (const MoodEntry &entry : entries) {
        if (yearOf(entry.dateNumber()) != year)
            continue;
        if (entry.score() >= 9)
            result.highlights.append(entry);
        else if (entry.score() <= 2)
            result.lows.append(entry);
    }
    const auto newestFirst = [](const MoodEntry &a, const MoodEntry &b) {
        return a.dateNumber() > b.dateNumber();
    };
    std::stable_sort(result.highlights.begin(), result.highlights.end(), newestFirst);
    std::stable_sort(result.lows.begin(), result.lows.end(), newestFirst);
    return result;
}

QList<CalendarCell> monthCalendar(const MoodJournal &journal, int year, int month)
{
    const QDate first(year, month, 1);
    // A month outside 1..12 gives an empty list, not a row of blanks.
    if (!first.isValid())
        return {};
    const int blanks = DateKeys::weekdayIndex(first);
    const int days = first.daysInMonth();
    QList<CalendarCell> cells;
    cells.reserve(blanks + days);
    // These default cells have neither date nor score, which is what marks them as blanks.
    // February 2025 starts on a Saturday, so 6 blanks and 28 days make 34 cells.
    cells.resize(blanks);
    for (int day = 1; day <= days; ++day) {
        const QDate date(year, month, day);
        cells.append({DateKeys::toKey(date), scoreOn(journal, date)});
    }
    return cells;
}

YearPixels yearPixels(const MoodJournal &journal, int year)
{
    // Each pixel starts as Absent, and the loops overwrite only days that exist, so 30 and 31
    // February stay Absent.
    YearPixels pixels{};
    for (int month = 1; month <= 12; ++month) {
        const int days = QDate(year, month, 1).daysInMonth();
        auto &row = pixels[size_t(month - 1)];
        for (int day = 1; day <= days; ++day) {
            const MoodEntry *entry = journal.findDate(year * 10000 + month * 100 + day);
            row[size_t(day - 1)] =
                entry ? Pixel{PixelState::Scored, entry->score()} : Pixel{PixelState::Empty, 0};
        }
    }
    return pixels;
}

std::array<std::optional<double>, 12> monthlyTrend(const MoodJournal &journal, int year)
{
    std::array<qint64, 12> sums{};
    std::array<int, 12> counts{};
    for (const MoodEntry &entry : journal.entries()) {
        const qint32 date = entry.dateNumber();
        const int month = monthOf(date);
        // The month check protects the array index below: an entry without a readable date has
        // number 0 and so month 0, which would index slot -1.
        if (yearOf(date) != year || month < 1 || month > 12)
            continue;
        sums[size_t(month - 1)] += entry.score();
        ++counts[size_t(month - 1)];
    }
    std::array<std::optional<double>, 12> trend;
    for (size_t m = 0; m < trend.size(); ++m) {
        // Months without entries keep their empty optional, which also avoids dividing by zero.
        if (counts[m] > 0)
            trend[m] = double(sums[m]) / double(counts[m]);
    }
    return trend;
}

QList<RecentDay> recentDays(const MoodJournal &journal, int n, QDate today)
{
    QList<RecentDay> days;
    if (n <= 0)
        return days;
    days.reserve(n);
    // Counting k down puts the oldest day first: n = 3 gives two days ago, yesterday, today.
    for (int k = n - 1; k >= 0; --k) {
        const QDate date = today.addDays(-k);
        days.append({DateKeys::toKey(date),
                     DateKeys::WEEKDAY_LETTERS[size_t(DateKeys::weekdayIndex(date))],
                     scoreOn(journal, date)});
    }
    return days;
}

QList<TagCount> topTags(std::span<const MoodEntry> entries, int limit)
{
    return countTags(entries, limit, [](const MoodEntry &) { return true; });
}

// Scores 5 and 6 count for neither side. `limit` applies to each list separately, and a tag can
// appear in both.
TagCorrelation tagCorrelation(std::span<const MoodEntry> entries, int limit)
{
    return {countTags(entries, limit, [](const MoodEntry &e) { return e.score() >= 7; }),
            countTags(entries, limit, [](const MoodEntry &e) { return e.score() <= 4; })};
}

} // namespace MoodStatistics
