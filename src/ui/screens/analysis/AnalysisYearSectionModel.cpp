/*
 * Works out one calendar year's figures from the journal: a pixel grid, twelve monthly bars and
 * the high and low days. Only the year of the date passed to update() matters, so two dates in the
 * same year give the same result for an unchanged journal. Each figure is rebuilt in full and
 * compared with the stored one, and a signal goes out just for what differs.
 */
#include "AnalysisYearSectionModel.h"

#include "base/AssignIfChanged.h"
#include "ui/components/JournalFigures.h"
#include "YearPixels.h"
#include "journal/MoodJournal.h"
#include "journal/MoodStatistics.h"
#include "base/OneDecimal.h"

namespace {

// Takes rows from the front in the order given, at most kShownDays of them; a shorter or empty
// list gives as many rows as it has.
QList<DayRow> firstRows(const QList<MoodEntry> &entries)
{
    QList<DayRow> rows;
    for (qsizetype i = 0; i < entries.size() && i < AnalysisYearSectionModel::kShownDays; ++i)
        rows.append(JournalFigures::dayRow(entries[i]));
    return rows;
}

} // namespace

AnalysisYearSectionModel::AnalysisYearSectionModel(QObject *parent)
    : QObject(parent)
{ }

QString AnalysisYearSectionModel::monthsCaption()
{
    return QStringLiteral("按月均分");
}

QString AnalysisYearSectionModel::noHighlightsLabel()
{
    return QStringLiteral("还没有 ≥9 分的日子，期待一个");
}

QString AnalysisYearSectionModel::noLowsLabel()
{
    return QStringLiteral("没有 ≤2 分的日子，真好");
}

void AnalysisYearSectionModel::update(const MoodJournal &journal, QDate shown)
{
    using namespace MoodStatistics;
    const int year = shown.year();

    QList<ChartBar> months;
    const auto trend = monthlyTrend(journal, year);
    for (size_t m = 0; m < trend.size(); ++m) {
        const std::optional<double> mean = trend[m];
        // The index counts from 0, so the label adds one. A mean of 7.5 fills 0.75 and takes the
        // colour of score 8; a month without a mean keeps its place with hasValue false and an
        // invalid colour.
        months.append({QString::number(m + 1), mean.has_value(), mean.value_or(0.0) / 10.0,
                       mean ? JournalFigures::moodColor(roundHalfUp(*mean)) : QColor()});
    }

    const Extremes days = extremes(journal.entries(), year);

    assignIfChanged(this, m_pixelsCaption,
                    QString::number(year) + QStringLiteral(" · Year in Pixels"),
                    &AnalysisYearSectionModel::pixelsCaptionChanged);
    assignIfChanged(this, m_pixels, ::YearPixels::flatten(yearPixels(journal, year)),
                    &AnalysisYearSectionModel::pixelsChanged);
    assignIfChanged(this, m_months, std::move(months), &AnalysisYearSectionModel::monthsChanged);

    // Title and rows change together; one notification for both.
    QString highlightsTitle = QStringLiteral("高光时刻 (%1)").arg(days.highlights.size());
    QList<DayRow> highlights = firstRows(days.highlights);
    // The title is compared as well because it counts the whole list, not just the rows shown.
    // Going from 6 to 7 days can leave the first five rows equal while the title changes. Both
    // members are set before the signal, so a reader never sees a new title beside old rows.
    if (highlightsTitle != m_highlightsTitle || highlights != m_highlights) {
        m_highlightsTitle = std::move(highlightsTitle);
        m_highlights = std::move(highlights);
        Q_EMIT highlightsChanged();
    }
    QString lowsTitle = QStringLiteral("低谷时刻 (%1)").arg(days.lows.size());
    QList<DayRow> lows = firstRows(days.lows);
    if (lowsTitle != m_lowsTitle || lows != m_lows) {
        m_lowsTitle = std::move(lowsTitle);
        m_lows = std::move(lows);
        Q_EMIT lowsChanged();
    }
}
