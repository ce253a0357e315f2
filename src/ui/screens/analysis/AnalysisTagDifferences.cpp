/*
 * Compares days with and without each tag over one period and words the result for the card and
 * its detail screen. update() fixes the date range, has insights::tagDifferences do the
 * statistics, and turns each result into a display row through rowOf(). Rows, summary, label and
 * path are gathered in one View, which replaces the old one as a whole under a single signal.
 */
#include "AnalysisTagDifferences.h"

#include "AnalysisSpan.h"
#include "insights/LocalInsight.h"

#include <QStringList>

#include <cmath>
#include <moodinsights/TagDifferences.h>

namespace {

// The bar shows differences of up to this many points either way; beyond, it stops at the edge.
constexpr double kScaleSpan = 4.0;
// Clear tags the card's summary names on each side.
constexpr qsizetype kSummaryTags = 2;

// "+1.8", "-0.6", "0.0": one decimal, half away from zero, a sign before any non-zero value.
QString signedPoints(double value)
{
    // Rounding comes before the sign test, so -0.04 reads "0.0" and not "-0.0", while 0.25 becomes
    // 3 tenths and reads "+0.3".
    const double tenths = std::round(value * 10.0);
    if (tenths == 0)
        return QStringLiteral("0.0");
    return (tenths > 0 ? QStringLiteral("+") : QStringLiteral("-")) +
           QString::number(std::abs(tenths) / 10.0, 'f', 1);
}

QString points(double value)
{
    return QString::number(std::round(value * 10.0) / 10.0, 'f', 1);
}

// Maps points to a position on the bar with no difference at the middle: 0 gives 0.5, 1.8 gives
// 0.5 + 1.8 / 8 = 0.725, and -5 is held at 0.
double onTrack(double difference)
{
    return std::clamp(0.5 + difference / (2 * kScaleSpan), 0.0, 1.0);
}

QString quotedNames(const QStringList &names)
{
    QString out;
    for (const QString &name : names)
        out += u'「' + name + u'」';
    return out;
}

// Names the current span only; update() uses the dated title for a past one.
QString periodLabelOf(const QString &period)
{
    if (period == u"week")
        return QStringLiteral("最近 7 天");
    if (period == u"year")
        return QStringLiteral("今年");
    return QStringLiteral("本月");
}

TagDifferenceRow rowOf(const insights::TagDifference &found)
{
    TagDifferenceRow row;
    row.tag = QString::fromStdString(found.tag);
    // The unclear case sets just the label, since a new row's lean is already 0.
    switch (found.lean) {
    case insights::Lean::clearlyBetter:
        row.lean = 1;
        row.leanLabel = QStringLiteral("明显更好");
        break;
    case insights::Lean::clearlyWorse:
        row.lean = -1;
        row.leanLabel = QStringLiteral("明显更差");
        break;
    case insights::Lean::unclear: row.leanLabel = QStringLiteral("还看不出来"); break;
    }
    row.differenceText = signedPoints(found.difference) + QStringLiteral(" 分");
    row.intervalText = QStringLiteral("95% 区间 %1 ~ %2 分")
                           .arg(signedPoints(found.low), signedPoints(found.high));
    row.meansText = QStringLiteral("有它的日子 %1 分（%2 天） · 没有的日子 %3 分（%4 天）")
                        .arg(points(found.meanWith))
                        .arg(found.daysWith)
                        .arg(points(found.meanWithout))
                        .arg(found.daysWithout);
    row.low = onTrack(found.low);
    row.high = onTrack(found.high);
    row.point = onTrack(found.difference);
    // All five texts go into one arg() call, which substitutes in a single pass. With chained
    // calls, a tag name containing something like "%2" would be taken for a placeholder.
    row.description =
        QStringLiteral("%1，%2，相差 %3，%4。%5")
            .arg(row.tag, row.leanLabel, row.differenceText, row.intervalText, row.meansText);
    return row;
}

} // namespace

AnalysisTagDifferences::AnalysisTagDifferences(QObject *parent)
    : QObject(parent)
{ }

QString AnalysisTagDifferences::caption()
{
    return QStringLiteral("和心情有关的事");
}

QString AnalysisTagDifferences::caveat()
{
    return QStringLiteral(
        "这里只说明哪些事常和更好或更差的心情一起出现，并不说明是它们让心情变好或变差。");
}

QString AnalysisTagDifferences::method()
{
    return QStringLiteral(
        "一个标签要有至少 5 天带着它、5 天没有它才会比较；区间为 95% 置信区间，不含 0 "
        "的才算明显。");
}

QString AnalysisTagDifferences::openLabel()
{
    return QStringLiteral("查看全部");
}

void AnalysisTagDifferences::update(const MoodJournal &journal, const TagStore &tags,
                                    const QString &period, QDate shown, QDate today)
{
    // Starts from the week's range, seven days counting both ends: shown on March 10 it begins on
    // March 4. Month and year then replace both ends with their full calendar bounds, which are
    // cut to today further down.
    QDate first = shown.addDays(-6);
    QDate last = shown;
    if (period == u"month") {
        first = QDate(shown.year(), shown.month(), 1);
        last = first.addMonths(1).addDays(-1);
    } else if (period == u"year") {
        first = QDate(shown.year(), 1, 1);
        last = QDate(shown.year(), 12, 31);
    }
    const bool current = AnalysisSpan::isCurrent(period, shown, today);
    // Days after today count on neither side, whatever the journal holds.
    last = std::min(last, today);
    // The bounds are converted after the cut to today, and the same pair selects the journal days
    // and limits the comparison.
    const calendar::Day from = dayOf(first);
    const calendar::Day to = dayOf(last);
    const std::vector<insights::TagDifference> found =
        insights::tagDifferences(journalDays(journal, tags, from, to), from, to);

    View view;
    view.periodLabel = current ? periodLabelOf(period) : AnalysisSpan::title(period, shown, today);
    view.screenPath = QStringLiteral("/tag-differences?period=") + period;
    // A past span needs its day in the path to be found again. The current period goes without
    // one, so its path stays the same from day to day.
    if (!current)
        view.screenPath += QStringLiteral("&date=") + shown.toString(Qt::ISODate);
    QStringList better;
    QStringList worse;
    for (const insights::TagDifference &difference : found) {
        view.rows.append(rowOf(difference));
        if (difference.lean == insights::Lean::clearlyBetter && better.size() < kSummaryTags)
            better.append(QString::fromStdString(difference.tag));
    }
    // The clearly worse tags are collected from the back, the better ones from the front. With
    // rows running from the highest difference to the lowest, +1.8, +1.2, +0.9, -0.7, -1.5, all of
    // them clear, the summary names +1.8 and +1.2, then -1.5 and -0.7.
    for (auto it = found.rbegin(); it != found.rend() && worse.size() < kSummaryTags; ++it) {
        if (it->lean == insights::Lean::clearlyWorse)
            worse.append(QString::fromStdString(it->tag));
    }
    // No result at all is told apart from results without a clear lean: the first asks for more
    // days of tagging, the second says how many tags were compared. It must be tested first,
    // because both name lists are empty then too.
    if (found.empty())
        view.summary = QStringLiteral("标签再多用几天，就能看出哪些事和心情有关。");
    else if (better.isEmpty() && worse.isEmpty())
        view.summary =
            QStringLiteral("比较了 %1 个标签，还看不出哪件事和心情明显有关。").arg(found.size());
    else if (worse.isEmpty())
        view.summary = quotedNames(better) + QStringLiteral("的日子，心情明显更好。");
    else if (better.isEmpty())
        view.summary = quotedNames(worse) + QStringLiteral("的日子，心情明显更差。");
    else
        view.summary = quotedNames(better) + QStringLiteral("的日子心情明显更好，") +
                       quotedNames(worse) + QStringLiteral("的日子明显更差。");
    // An unchanged view is dropped here, so a recompute that alters nothing does not make bindings
    // reread the rows.
    if (view == m_view)
        return;
    m_view = std::move(view);
    Q_EMIT changed();
}
