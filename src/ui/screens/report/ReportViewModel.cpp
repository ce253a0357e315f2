/*
 * Works out the figures of one year's mood report and lets the user step between years that have
 * entries. compute builds all figures afresh from the stores, and recompute publishes them only
 * when they differ from the last ones. m_year holds the chosen year, with 0 meaning whichever year
 * is current. A new path, a step back or forward, and a change in either store all go through
 * recompute, which needs the stores attached.
 */
#include "ReportViewModel.h"

#include "base/Clock.h"
#include "base/OneDecimal.h"
#include "journal/MoodStatistics.h"
#include "journal/MoodStore.h"
#include "journal/MoodTexts.h"
#include "journal/TagStore.h"
#include "ui/app/Routes.h"
#include "ui/app/StoreAccess.h"
#include "ui/components/JournalFigures.h"

#include <vector>

ReportViewModel::ReportViewModel(QObject *parent)
    : QObject(parent)
{ }

ReportViewModel::ReportViewModel(Stores stores, QObject *parent)
    : ReportViewModel(parent)
{
    attach(stores);
}

// The engine calls this before it sets `path`, so the clock that setPath compares years with is
// already there.
void ReportViewModel::classBegin()
{
    const StoreAccess &access = StoreAccess::of(this);
    attach({access.mood(), access.tags(), access.clock()});
}

void ReportViewModel::attach(Stores stores)
{
    m_stores.emplace(stores);
    connect(&m_stores->mood, &MoodStore::changed, this, &ReportViewModel::recompute);
    connect(&m_stores->tags, &TagStore::changed, this, &ReportViewModel::recompute);
    // The first figures are stored directly, without figuresChanged; later ones go through
    // recompute.
    m_figures = compute();
}

QString ReportViewModel::emptyHint()
{
    return QStringLiteral("记录几天，再回来看你的心情报告吧");
}

QString ReportViewModel::subtitleLabel()
{
    return QStringLiteral("我的心情报告");
}

QString ReportViewModel::daysLeadLabel()
{
    return QStringLiteral("这一年，你认真记录了");
}

QString ReportViewModel::daysUnitLabel()
{
    return QStringLiteral(" 天");
}

QString ReportViewModel::daysClosingLabel()
{
    return QStringLiteral("每一次记录，都是对自己的温柔");
}

QString ReportViewModel::meanLeadLabel()
{
    return QStringLiteral("平均心情");
}

QString ReportViewModel::tagsLeadLabel()
{
    return QStringLiteral("最常陪伴你的");
}

QString ReportViewModel::warmestLeadLabel()
{
    return QStringLiteral("最暖的一天");
}

QString ReportViewModel::bestMonthLeadLabel()
{
    return QStringLiteral("最舒展的时光");
}

QString ReportViewModel::bestMonthUnitLabel()
{
    return QStringLiteral(" 月");
}

QString ReportViewModel::thanksLabel()
{
    return QStringLiteral("谢谢你，陪自己走过这一年");
}

QString ReportViewModel::signOffLabel()
{
    return QStringLiteral("Aurelo会一直在 ☀️");
}

QString ReportViewModel::closeLabel()
{
    return QStringLiteral("关闭");
}

QString ReportViewModel::emptyTitle() const
{
    return QString::number(m_figures.year) + QStringLiteral(" 年还没有记录");
}

// The colours, the label and the mascot all read the same rounded mean, so they agree with each
// other.
QColor ReportViewModel::meanColor() const
{
    return MoodTexts::scoreColor(m_figures.roundedMean).main;
}

QColor ReportViewModel::meanSoftColor() const
{
    return MoodTexts::scoreColor(m_figures.roundedMean).soft;
}

QString ReportViewModel::meanLabel() const
{
    return MoodTexts::scoreLabel(m_figures.roundedMean);
}

QString ReportViewModel::mascotMood() const
{
    return MoodTexts::mascotMood(m_figures.roundedMean);
}

QString ReportViewModel::bestMonthLine() const
{
    return QStringLiteral("那个月平均 ") + m_figures.bestMonthMean + QStringLiteral(" 分");
}

void ReportViewModel::setPath(const QString &path)
{
    // Setting the same path again keeps the year the user has stepped to.
    if (path == m_path)
        return;
    m_path = path;
    bool ok = false;
    // A missing or non-numeric year leaves `ok` false and ends as 0. With 2025 as the current
    // year, "2023" is kept, while "2025" and "2030" both become 0.
    const int year = Routes::parameter(path, u"year").value_or(QString()).toInt(&ok);
    // A year after the current one has nothing to show; it reads as the current year.
    m_year = ok && m_stores && year > 0 && year < m_stores->clock.today().year() ? year : 0;
    Q_EMIT pathChanged();
    recompute();
}

QString ReportViewModel::yearTitle() const
{
    return QString::number(m_figures.year) + QStringLiteral(" 年");
}

QString ReportViewModel::backLabel()
{
    return QStringLiteral("上一年");
}

QString ReportViewModel::forwardLabel()
{
    return QStringLiteral("下一年");
}

// earlierYear is the nearest year with entries, so empty years are skipped: with entries in 2021
// and 2024, one step from 2024 lands on 2021. 0 means there is none.
void ReportViewModel::goBack()
{
    if (!m_figures.earlierYear)
        return;
    m_year = m_figures.earlierYear;
    recompute();
}

void ReportViewModel::goForward()
{
    if (!m_figures.laterYear)
        return;
    // Arriving at the current year stores 0 rather than its number, so the report goes on
    // following the clock.
    m_year = m_figures.laterYear == m_stores->clock.today().year() ? 0 : m_figures.laterYear;
    recompute();
}

void ReportViewModel::recompute()
{
    Figures figures = compute();
    // A store change that does not touch the shown figures, such as an edit in a distant year,
    // ends here without a signal.
    if (figures == m_figures)
        return;
    m_figures = std::move(figures);
    Q_EMIT figuresChanged();
}

ReportViewModel::Figures ReportViewModel::compute() const
{
    using namespace MoodStatistics;
    const MoodJournal &journal = m_stores->mood.entries();
    Figures figures;
    const int currentYear = m_stores->clock.today().year();
    figures.year = m_year ? m_year : currentYear;

    std::vector<MoodEntry> entries;
    for (const MoodEntry &entry : journal.entries()) {
        // Dropping the last four digits, month and day, leaves the year: 20250305 gives 2025.
        const int year = entry.dateNumber() / 10000;
        // One pass collects the year's entries and its nearest neighbours. For 2022, with entries
        // in 2019, 2020, 2022 and 2024, earlierYear ends as 2020 and laterYear as 2024.
        if (year == figures.year)
            entries.push_back(entry);
        else if (year > 0 && year < figures.year && year > figures.earlierYear)
            figures.earlierYear = year;
        // Days after the current year are not a report's yet.
        else if (year > figures.year && year <= currentYear &&
                 (!figures.laterYear || year < figures.laterYear))
            figures.laterYear = year;
    }
    // The neighbours are already set, so an empty year can still be left. The code below relies on
    // at least one entry, as entries.front() needs one.
    if (entries.empty())
        return figures;
    figures.days = int(entries.size());

    const double mean = average(entries).value_or(0.0);
    figures.mean = oneDecimal(mean);
    // Rounded from the exact mean, not from the one-decimal text: 6.46 reads as 6.5 but rounds to
    // 6, where rounding the text would give 7.
    figures.roundedMean = roundHalfUp(mean);

    for (const TagCount &count : topTags(entries, 3)) {
        figures.tags.append(JournalFigures::tagName(m_stores->tags, count.tagId) +
                            QStringLiteral(" · ") + QString::number(count.count) +
                            QStringLiteral(" 次"));
    }

    // Ties: the first in store order, and the earliest month.
    const MoodEntry *warmest = &entries.front();
    // `warmest` points into the vector, so nothing may be added to `entries` while it is in use.
    for (const MoodEntry &entry : entries) {
        if (entry.score() > warmest->score())
            warmest = &entry;
    }
    figures.warmestDay = JournalFigures::dayRow(*warmest);

    // monthlyTrend picks out the year itself, so it takes the whole journal rather than `entries`.
    const auto trend = monthlyTrend(journal, figures.year);
    std::optional<double> best;
    for (size_t m = 0; m < trend.size(); ++m) {
        // Months without a value are passed over. With January at 6.0, February empty, and March
        // and April both at 7.5, index 2 wins and bestMonth becomes 3.
        if (trend[m] && (!best || *trend[m] > *best)) {
            best = trend[m];
            figures.bestMonth = int(m) + 1;
        }
    }
    figures.bestMonthMean = oneDecimalOrDash(best);
    return figures;
}
