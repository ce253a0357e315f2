/*
 * Boils one calendar month of the journal down to the values the section shows: calendar cells,
 * mean, tag names and score columns. update() works the results out from the journal and then
 * passes them to assignIfChanged, each with its own signal, so one figure can change without the
 * others being announced. The mean, the tags and the columns share one filtered list of entries,
 * while the calendar reads the journal itself.
 */
#include "AnalysisMonthSectionModel.h"

#include "base/AssignIfChanged.h"
#include "ui/components/JournalFigures.h"
#include "ui/app/Theme.h"
#include "journal/DateKeys.h"
#include "journal/MoodJournal.h"
#include "journal/MoodStatistics.h"
#include "base/OneDecimal.h"

#include <algorithm>
#include <vector>

namespace {

// The score decides fill and text colour; the position against `today` then adjusts fill and
// border.
MonthCell monthCell(const MoodStatistics::CalendarCell &cell, QDate today)
{
    static const ThemeColors colors;
    // Without a date there is no day to label or compare, so the cell stays a default MonthCell;
    // the lines below dereference the date.
    if (!cell.date)
        return {};
    // The day of the month as written at the end of the key, without its leading zero.
    const QString day = QString::number(cell.date->right(2).toInt());
    const QDate date = DateKeys::fromKey(*cell.date);
    MonthCell out{false, day, cell.score.value_or(0),
                  cell.score ? JournalFigures::moodColor(*cell.score) : colors.line,
                  cell.score ? QColor(Qt::white) : colors.textMuted};
    out.today = date == today;
    // A pulled or imported entry of a later day keeps its colour; an empty one is still to come.
    out.future = date > today && !cell.score;
    // A day to come without a score is drawn as an outline. The flag is false for a scored later
    // day, which therefore skips this.
    if (out.future) {
        out.fill = Qt::transparent;
        out.border = colors.line;
    }
    // Today's border is set whether or not the day has a score, and its fill is left as chosen
    // above.
    if (out.today)
        out.border = colors.text;
    return out;
}

QStringList namesOf(const QList<MoodStatistics::TagCount> &counts, const TagStore &tagStore)
{
    QStringList names;
    for (const MoodStatistics::TagCount &count : counts)
        names.append(JournalFigures::tagName(tagStore, count.tagId));
    return names;
}

} // namespace

AnalysisMonthSectionModel::AnalysisMonthSectionModel(QObject *parent)
    : QObject(parent)
{ }

QString AnalysisMonthSectionModel::associationCaption()
{
    return QStringLiteral("标签关联");
}

QString AnalysisMonthSectionModel::highLabel()
{
    return QStringLiteral("开心的日子");
}

QString AnalysisMonthSectionModel::lowLabel()
{
    return QStringLiteral("低落的日子");
}

QString AnalysisMonthSectionModel::noTagsLabel()
{
    return QStringLiteral("暂无");
}

QString AnalysisMonthSectionModel::distributionCaption()
{
    return QStringLiteral("分值分布");
}

QStringList AnalysisMonthSectionModel::weekdays()
{
    return {DateKeys::WEEKDAY_LETTERS.begin(), DateKeys::WEEKDAY_LETTERS.end()};
}

void AnalysisMonthSectionModel::update(const MoodJournal &journal, const TagStore &tagStore,
                                       QDate shown, QDate today)
{
    using namespace MoodStatistics;
    const int year = shown.year();
    const int month = shown.month();

    QList<MonthCell> cells;
    for (const CalendarCell &cell : monthCalendar(journal, year, month))
        cells.append(monthCell(cell, today));

    // Date numbers read as year, month, day in decimal digits, so dropping the last two leaves the
    // month: 20250614 / 100 is 202506, the same as 2025 * 100 + 6.
    const qint32 yearMonth = year * 100 + month;
    std::vector<MoodEntry> entries;
    for (const MoodEntry &entry : journal.entries()) {
        if (entry.dateNumber() / 100 == yearMonth)
            entries.push_back(entry);
    }

    const std::array<int, 11> counts = MoodStatistics::distribution(entries);
    // Index 0 is skipped because scores start at 1. The floor of 1 keeps the division below from
    // dividing by zero in a month without entries. With a peak of 4, a score counted twice fills
    // its column to 0.5.
    const int peak = std::max(1, *std::max_element(counts.begin() + 1, counts.end()));
    QList<ChartBar> columns;
    for (int score = 1; score <= 10; ++score) {
        columns.append({QString::number(score), true, double(counts[size_t(score)]) / peak,
                        JournalFigures::moodColor(score)});
    }

    // Takes the same month's entries as the mean and the columns, so the tag lists cannot refer to
    // days outside the calendar.
    const TagCorrelation correlation = tagCorrelation(entries, 4);

    assignIfChanged(this, m_caption, QStringLiteral("%1年%2月 · 情绪日历").arg(year).arg(month),
                    &AnalysisMonthSectionModel::captionChanged);
    assignIfChanged(this, m_meanText, QStringLiteral("均分 ") + oneDecimalOrDash(average(entries)),
                    &AnalysisMonthSectionModel::meanTextChanged);
    // The cells are moved out here, as the columns are below, so neither local may be read
    // afterwards.
    assignIfChanged(this, m_cells, std::move(cells), &AnalysisMonthSectionModel::cellsChanged);
    assignIfChanged(this, m_highTags, namesOf(correlation.high, tagStore),
                    &AnalysisMonthSectionModel::highTagsChanged);
    assignIfChanged(this, m_lowTags, namesOf(correlation.low, tagStore),
                    &AnalysisMonthSectionModel::lowTagsChanged);
    assignIfChanged(this, m_distribution, std::move(columns), &AnalysisMonthSectionModel::distributionChanged);
}
