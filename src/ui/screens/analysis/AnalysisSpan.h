#pragma once

#include <QDate>
#include <QString>

// Where the analysis stands in time: a period ("week", "month" or "year") some steps back from
// the one holding today. A step is a week, a calendar month or a calendar year; step 0 is the
// current period, and nothing lies past it. A week is the seven days ending with its shown day,
// as the insight writer cuts it.
namespace AnalysisSpan {

// The day the period stands for: its last day, or today in the current period.
[[nodiscard]] QDate shownDay(const QString &period, QDate today, int stepsBack);
[[nodiscard]] QDate firstDay(const QString &period, QDate shown);
// Whether the span `shown` stands for holds today (a week: ends today).
[[nodiscard]] bool isCurrent(const QString &period, QDate shown, QDate today);
// How many steps back the period holding `day` lies; 0 for today's period or a later day.
[[nodiscard]] int stepsBackTo(const QString &period, QDate today, QDate day);
// "3月4日 – 3月10日" (with the year before it when that is not today's), "2025年3月", "2025年".
[[nodiscard]] QString title(const QString &period, QDate shown, QDate today);

} // namespace AnalysisSpan
