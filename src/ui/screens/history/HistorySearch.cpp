/*
 * Turns the days found by the filtering list into a count, a mean and a chart. setQuery hands the
 * text to m_rows, whose matchesChanged comes back to updateResult; that recomputes every figure
 * together and announces them with one resultChanged. Changes in the journal or the tags reach the
 * figures by the same signal.
 */
#include "HistorySearch.h"

#include "base/OneDecimal.h"
#include "journal/MoodTexts.h"

#include <cmath>

namespace {

struct Stretch
{
    int count = 0;
    int sum = 0;
};

QString monthName(int month)
{
    // Months are numbered from year 0: 24305 is 2025 * 12 + 5, which gives 2025年6月.
    return QStringLiteral("%1年%2月").arg(month / 12).arg(month % 12 + 1);
}

} // namespace

HistorySearch::HistorySearch(HistoryListModel &rows, TagStore &tags, QObject *parent)
    : QObject(parent)
    , m_rows(rows, tags)
{
    connect(&m_rows, &HistorySearchListModel::matchesChanged, this, &HistorySearch::updateResult);
}

void HistorySearch::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    // A query that differs only by spaces at its ends changes m_query but not the filter, so no
    // new result follows.
    m_rows.setQuery(query);
}

QString HistorySearch::summary() const
{
    if (!isActive())
        return {};
    if (m_count == 0)
        return QStringLiteral("没有找到含有“%1”的日子").arg(m_query.trimmed());
    return QStringLiteral("找到 %1 天 · 平均 %2 分").arg(m_count).arg(m_mean);
}

QString HistorySearch::placeholder()
{
    return QStringLiteral("搜索笔记或标签");
}

QString HistorySearch::clearLabel()
{
    return QStringLiteral("清除搜索");
}

void HistorySearch::updateResult()
{
    // Without a filter rowCount is the whole history, so an inactive search must be set to 0 here.
    m_count = isActive() ? m_rows.rowCount() : 0;
    m_bars.clear();
    m_chartCaption.clear();
    m_chartFrom.clear();
    m_chartTo.clear();
    if (m_count == 0) {
        m_mean.clear();
        Q_EMIT resultChanged();
        return;
    }

    // Rows run latest first.
    const auto monthOf = [](qint32 date) { return date / 10000 * 12 + date / 100 % 100 - 1; };
    // The last row is the earliest day. Date 20250603 becomes month 2025 * 12 + 6 - 1 = 24305.
    const int firstMonth = monthOf(m_rows.entryAt(m_count - 1).dateNumber());
    const int lastMonth = monthOf(m_rows.entryAt(0).dateNumber());
    const bool byMonth = lastMonth - firstMonth < 24;
    const int firstYear = firstMonth / 12;
    const int years = lastMonth / 12 - firstYear + 1;
    // Rounding up keeps the chart within kMostBars: 40 years give one year per bar, 41 give two
    // and so 21 bars.
    const int yearsPerBar = byMonth ? 0 : (years + kMostBars - 1) / kMostBars;
    const int stretches =
        byMonth ? lastMonth - firstMonth + 1 : (years + yearsPerBar - 1) / yearsPerBar;

    std::vector<Stretch> stretch(static_cast<size_t>(stretches));
    long long sum = 0;
    for (int row = 0; row < m_count; ++row) {
        const MoodEntry &entry = m_rows.entryAt(row);
        const int month = monthOf(entry.dateNumber());
        // With two years per bar from 1980, a day in 1983 falls into bar (1983 - 1980) / 2 = 1.
        Stretch &into =
            stretch[size_t(byMonth ? month - firstMonth : (month / 12 - firstYear) / yearsPerBar)];
        ++into.count;
        into.sum += entry.score();
        sum += entry.score();
    }
    m_mean = oneDecimal(double(sum) / m_count);
    for (const Stretch &s : stretch) {
        // A stretch without days still gets its entry, so the columns stay evenly spaced in time.
        // A mean of 7.4 fills 0.74 and takes the colour of score 7.
        const double mean = s.count ? double(s.sum) / s.count : 0;
        m_bars.append({s.count > 0, mean / 10,
                       s.count ? MoodTexts::scoreColor(int(std::lround(mean))).main : QColor()});
    }

    if (byMonth) {
        m_chartCaption = QStringLiteral("每月的平均分");
        m_chartFrom = monthName(firstMonth);
        if (stretches > 1)
            m_chartTo = monthName(lastMonth);
    } else {
        m_chartCaption = yearsPerBar == 1 ? QStringLiteral("每年的平均分")
                                          : QStringLiteral("每 %1 年的平均分").arg(yearsPerBar);
        // Days at least 24 months apart touch three calendar years or more, so both ends are named
        // here.
        m_chartFrom = QStringLiteral("%1年").arg(firstYear);
        m_chartTo = QStringLiteral("%1年").arg(lastMonth / 12);
    }
    Q_EMIT resultChanged();
}
