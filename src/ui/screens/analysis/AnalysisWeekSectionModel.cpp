/*
 * Fills the figures of a seven-day section from the journal, in one synchronous pass per update().
 * The bars and the recorded-day count come from recentDays(), while the mean, best and worst day
 * and tags come from a separate pass over the stored entries, cut to the same seven dates. Results
 * are built in locals first and then handed to assignIfChanged with each property's signal. The
 * captions depend only on m_current, which update() sets before anything else.
 */
#include "AnalysisWeekSectionModel.h"

#include "base/AssignIfChanged.h"
#include "ui/components/JournalFigures.h"
#include "journal/MoodJournal.h"
#include "journal/MoodStatistics.h"
#include "base/OneDecimal.h"

#include <vector>

namespace {

// Packs a date so that later dates give larger numbers: 2025-03-09 becomes 20250309. Comparisons
// therefore hold across month and year ends, but differences are not day counts, so the first day
// is found with addDays() before packing.
qint32 numberOf(QDate date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

} // namespace

AnalysisWeekSectionModel::AnalysisWeekSectionModel(QObject *parent)
    : QObject(parent)
    , m_mean(oneDecimalOrDash(std::nullopt))
{ }

QString AnalysisWeekSectionModel::caption() const
{
    return m_current ? QStringLiteral("近 7 天") : QStringLiteral("这 7 天");
}

QString AnalysisWeekSectionModel::meanLabel()
{
    return QStringLiteral("均分");
}

QString AnalysisWeekSectionModel::daysLabel()
{
    return QStringLiteral("记录天数");
}

QString AnalysisWeekSectionModel::highlightCaption() const
{
    return m_current ? QStringLiteral("本周亮点") : QStringLiteral("当周亮点");
}

QString AnalysisWeekSectionModel::happiestLabel()
{
    return QStringLiteral("最开心的一天");
}

QString AnalysisWeekSectionModel::lowestLabel()
{
    return QStringLiteral("最低落的一天");
}

QString AnalysisWeekSectionModel::tagsCaption() const
{
    return m_current ? QStringLiteral("本周高频标签") : QStringLiteral("当周高频标签");
}

void AnalysisWeekSectionModel::update(const MoodJournal &journal, const TagStore &tagStore,
                                      QDate last, bool current)
{
    assignIfChanged(this, m_current, current, &AnalysisWeekSectionModel::captionsChanged);
    using namespace MoodStatistics;

    QList<ChartBar> days;
    int recorded = 0;
    for (const RecentDay &day : recentDays(journal, 7, last)) {
        // A day without a score still gets its bar, with hasValue false, fill 0 and an invalid
        // colour, so the weekdays keep their places. A score of 7 fills 0.7.
        recorded += day.score ? 1 : 0;
        days.append({day.weekday, day.score.has_value(), day.score ? *day.score / 10.0 : 0.0,
                     day.score ? JournalFigures::moodColor(*day.score) : QColor()});
    }

    // The seven dates as numbers form one range, so the week's entries are one pass in store
    // order.
    const qint32 firstNumber = numberOf(last.addDays(-6));
    const qint32 lastNumber = numberOf(last);
    // Holds the week's entries for the pointers taken below; adding to it after that point would
    // leave them dangling.
    std::vector<MoodEntry> entries;
    for (const MoodEntry &entry : journal.entries()) {
        if (entry.dateNumber() >= firstNumber && entry.dateNumber() <= lastNumber)
            entries.push_back(entry);
    }

    // Ties: the happiest is the first among equals, the lowest the last.
    const MoodEntry *happiest = nullptr;
    const MoodEntry *lowest = nullptr;
    for (const MoodEntry &entry : entries) {
        // The strict comparison keeps the earlier of two equal scores and the <= below moves on to
        // the later one. Scores 9, 4, 9, 4 in store order give the first 9 and the last 4.
        if (!happiest || entry.score() > happiest->score())
            happiest = &entry;
        if (!lowest || entry.score() <= lowest->score())
            lowest = &entry;
    }

    QStringList tags;
    for (const TagCount &count : topTags(entries, 5))
        tags.append(JournalFigures::tagName(tagStore, count.tagId) + QStringLiteral(" · ") +
                    QString::number(count.count));

    assignIfChanged(this, m_mean, oneDecimalOrDash(average(entries)), &AnalysisWeekSectionModel::meanChanged);
    assignIfChanged(this, m_recordedDays, recorded, &AnalysisWeekSectionModel::recordedDaysChanged);
    assignIfChanged(this, m_days, std::move(days), &AnalysisWeekSectionModel::daysChanged);
    assignIfChanged(this, m_happiest, happiest ? JournalFigures::dayRow(*happiest) : DayRow(),
                    &AnalysisWeekSectionModel::happiestChanged);
    // With a single entry the lowest day would be the happiest one again, so it stays an empty
    // row. Two entries also guarantee that the pointer is set.
    assignIfChanged(this, m_lowest,
                    entries.size() >= 2 ? JournalFigures::dayRow(*lowest) : DayRow(),
                    &AnalysisWeekSectionModel::lowestChanged);
    assignIfChanged(this, m_tags, std::move(tags), &AnalysisWeekSectionModel::tagsChanged);
}
