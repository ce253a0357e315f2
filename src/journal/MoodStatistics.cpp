#include "MoodStatistics.h"

#include "DateKeys.h"
#include "MoodJournal.h"

#include <QHash>

#include <algorithm>

namespace {

// Writes the key of `date` into a reused buffer, so day-by-day lookups allocate nothing.
void writeKey(QString &key, QDate date)
{
    const int year = date.year();
    if (year < 0 || year > 9999) {
        key = DateKeys::toKey(date);
        return;
    }
    key.resize(10);
    QChar *out = key.data();
    const auto digit = [](int value) { return QChar(u'0' + value % 10); };
    out[0] = digit(year / 1000);
    out[1] = digit(year / 100);
    out[2] = digit(year / 10);
    out[3] = digit(year);
    out[4] = u'-';
    out[5] = digit(date.month() / 10);
    out[6] = digit(date.month());
    out[7] = u'-';
    out[8] = digit(date.day() / 10);
    out[9] = digit(date.day());
}

// "YYYY-", the prefix every key of that year starts with.
QString yearPrefix(int year)
{
    return QString::number(year).rightJustified(4, u'0') + u'-';
}

bool inYear(const QString &key, const QString &prefix)
{
    return key.startsWith(prefix);
}

// The month of a key from its characters, or 0 when they are not a month.
int keyMonth(const QString &key)
{
    if (key.size() < 7)
        return 0;
    const char16_t tens = key[5].unicode();
    const char16_t ones = key[6].unicode();
    if (tens < u'0' || tens > u'9' || ones < u'0' || ones > u'9')
        return 0;
    const int month = (tens - u'0') * 10 + (ones - u'0');
    return month >= 1 && month <= 12 ? month : 0;
}

std::optional<int> scoreOn(const MoodJournal &journal, const QString &key)
{
    const MoodEntry *entry = journal.find(key);
    return entry ? std::optional<int>(entry->score) : std::nullopt;
}

template <typename Keep>
QList<MoodStatistics::TagCount> countTags(std::span<const MoodEntry> entries, int limit, Keep keep)
{
    QList<MoodStatistics::TagCount> counts;
    QHash<QString, qsizetype> index;
    for (const MoodEntry &entry : entries) {
        if (!keep(entry))
            continue;
        for (const QString &tagId : entry.tagIds) {
            const auto it = index.constFind(tagId);
            if (it != index.cend()) {
                ++counts[*it].count;
            } else {
                index.insert(tagId, counts.size());
                counts.append({tagId, 1});
            }
        }
    }
    std::stable_sort(counts.begin(), counts.end(),
        [](const auto &a, const auto &b) { return a.count > b.count; });
    counts.resize(std::clamp<qsizetype>(limit, 0, counts.size()));
    return counts;
}

} // namespace

namespace MoodStatistics {

int computeStreak(const MoodJournal &journal, QDate today)
{
    QString key;
    QDate day = today;
    writeKey(key, day);
    if (!journal.contains(key)) {
        day = day.addDays(-1);
        writeKey(key, day);
    }
    int streak = 0;
    while (journal.contains(key)) {
        ++streak;
        day = day.addDays(-1);
        writeKey(key, day);
    }
    return streak;
}

std::optional<double> average(std::span<const MoodEntry> entries)
{
    if (entries.empty())
        return std::nullopt;
    qint64 sum = 0;
    for (const MoodEntry &entry : entries)
        sum += entry.score;
    return double(sum) / double(entries.size());
}

std::optional<double> weekAverage(std::span<const MoodEntry> entries, QDate today)
{
    const QString cutoff = DateKeys::toKey(today.addDays(-6));
    qint64 sum = 0;
    qint64 count = 0;
    for (const MoodEntry &entry : entries) {
        if (entry.entryDate >= cutoff) {
            sum += entry.score;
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
        if (entry.score >= 1 && entry.score <= 10)
            ++counts[size_t(entry.score)];
    }
    return counts;
}

Extremes extremes(std::span<const MoodEntry> entries, int year)
{
    const QString prefix = yearPrefix(year);
    Extremes result;
    for (const MoodEntry &entry : entries) {
        if (!inYear(entry.entryDate, prefix))
            continue;
        if (entry.score >= 9)
            result.highlights.append(entry);
        else if (entry.score <= 2)
            result.lows.append(entry);
    }
    const auto newestFirst
        = [](const MoodEntry &a, const MoodEntry &b) { return a.entryDate > b.entryDate; };
    std::stable_sort(result.highlights.begin(), result.highlights.end(), newestFirst);
    std::stable_sort(result.lows.begin(), result.lows.end(), newestFirst);
    return result;
}

QList<CalendarCell> monthCalendar(const MoodJournal &journal, int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    const int blanks = DateKeys::weekdayIndex(first);
    const int days = first.daysInMonth();
    QList<CalendarCell> cells;
    cells.reserve(blanks + days);
    cells.resize(blanks);
    QString key;
    for (int day = 1; day <= days; ++day) {
        writeKey(key, QDate(year, month, day));
        cells.append({key, scoreOn(journal, key)});
    }
    return cells;
}

YearPixels yearPixels(const MoodJournal &journal, int year)
{
    YearPixels pixels{};
    QString key;
    for (int month = 1; month <= 12; ++month) {
        const int days = QDate(year, month, 1).daysInMonth();
        auto &row = pixels[size_t(month - 1)];
        for (int day = 1; day <= days; ++day) {
            writeKey(key, QDate(year, month, day));
            const MoodEntry *entry = journal.find(key);
            row[size_t(day - 1)]
                = entry ? Pixel{PixelState::Scored, entry->score} : Pixel{PixelState::Empty, 0};
        }
    }
    return pixels;
}

std::array<std::optional<double>, 12> monthlyTrend(const MoodJournal &journal, int year)
{
    const QString prefix = yearPrefix(year);
    std::array<qint64, 12> sums{};
    std::array<int, 12> counts{};
    const std::span<const MoodEntry> entries = journal.entries();
    for (qsizetype i = 0; i < journal.size(); ++i) {
        const QString &key = journal.keyAt(i);
        if (!inYear(key, prefix))
            continue;
        const int month = keyMonth(key);
        if (month == 0)
            continue;
        sums[size_t(month - 1)] += entries[size_t(i)].score;
        ++counts[size_t(month - 1)];
    }
    std::array<std::optional<double>, 12> trend;
    for (size_t m = 0; m < trend.size(); ++m) {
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
    for (int k = n - 1; k >= 0; --k) {
        const QDate date = today.addDays(-k);
        const QString key = DateKeys::toKey(date);
        days.append({key, DateKeys::WEEKDAY_LETTERS[size_t(DateKeys::weekdayIndex(date))],
            scoreOn(journal, key)});
    }
    return days;
}

QList<TagCount> topTags(std::span<const MoodEntry> entries, int limit)
{
    return countTags(entries, limit, [](const MoodEntry &) { return true; });
}

TagCorrelation tagCorrelation(std::span<const MoodEntry> entries, int limit)
{
    return {countTags(entries, limit, [](const MoodEntry &e) { return e.score >= 7; }),
        countTags(entries, limit, [](const MoodEntry &e) { return e.score <= 4; })};
}

} // namespace MoodStatistics
