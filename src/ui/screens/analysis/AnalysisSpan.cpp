/*
 * Converts between a number of steps back and the dates a period covers, using plain date
 * arithmetic and no stored state. shownDay() and stepsBackTo() are counterparts, so a change to
 * how one cuts periods must be matched in the other. In the functions that branch on it, a period
 * other than "week" or "year" is handled as a month.
 */
#include "AnalysisSpan.h"

#include <algorithm>

namespace AnalysisSpan {

namespace {

// Numbers months consecutively across years: March 2025 is 24302 and December 2024 is 24299, three
// steps apart.
int monthIndex(QDate day)
{
    return day.year() * 12 + day.month() - 1;
}

QString monthDay(QDate day)
{
    return QStringLiteral("%1月%2日").arg(day.month()).arg(day.day());
}

} // namespace

QDate shownDay(const QString &period, QDate today, int stepsBack)
{
    stepsBack = std::max(stepsBack, 0);
    QDate last;
    if (period == u"week") {
        last = today.addDays(-7 * qint64(stepsBack));
    } else if (period == u"year") {
        last = QDate(today.year() - stepsBack, 12, 31);
    } else {
        // Stepping from the first of the month avoids the shortening addMonths() applies to a day
        // such as the 31st.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-stepsBack);
        last = first.addMonths(1).addDays(-1);
    }
    // The current month or year ends after today, so it is cut to today.
    return std::min(last, today);
}

QDate firstDay(const QString &period, QDate shown)
{
    if (period == u"week")
        return shown.addDays(-6);
    if (period == u"year")
        return QDate(shown.year(), 1, 1);
    return QDate(shown.year(), shown.month(), 1);
}

bool isCurrent(const QString &period, QDate shown, QDate today)
{
    if (shown >= today)
        return true;
    if (period == u"week")
        return false;
    if (period == u"year")
        return shown.year() == today.year();
    return monthIndex(shown) == monthIndex(today);
}

int stepsBackTo(const QString &period, QDate today, QDate day)
{
    if (!day.isValid() || day >= today)
        return 0;
    // Whole weeks only: 6 days ago is still step 0, 7 days ago is step 1.
    if (period == u"week")
        return int(day.daysTo(today) / 7);
    if (period == u"year")
        return today.year() - day.year();
    return monthIndex(today) - monthIndex(day);
}

QString title(const QString &period, QDate shown, QDate today)
{
    if (period == u"year")
        return QStringLiteral("%1年").arg(shown.year());
    if (period != u"week")
        return QStringLiteral("%1年%2月").arg(shown.year()).arg(shown.month());
    const QDate first = firstDay(period, shown);
    QString text = monthDay(first) + QStringLiteral(" – ") + monthDay(shown);
    // The year stands before the first day alone, as in "2024年12月29日 – 1月4日".
    if (shown.year() != today.year() || first.year() != today.year())
        text = QStringLiteral("%1年").arg(first.year()) + text;
    return text;
}

} // namespace AnalysisSpan
