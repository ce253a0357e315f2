#pragma once

#include "CalendarDays.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The built-in writer of insights: the facts of a period of the journal, and a short text about
// them in plain, warm Chinese. Pure: the same journal and day give the same text.
namespace insights {

enum class Period { week, month, year };
std::optional<Period> periodNamed(std::string_view name);

struct JournalDay
{
    calendar::Day date;
    int score = 0;
    std::vector<std::string> tags;
};

// The week is the seven days ending with the day given; the month and the year are the calendar
// ones holding it.
struct PeriodSpan
{
    calendar::Day first;
    calendar::Day last;
    std::string label; // "12月14日 – 12月20日", "2025年12月", "2025年"
};
PeriodSpan currentSpan(Period period, calendar::Day today);
PeriodSpan previousSpan(Period period, calendar::Day today);

// A tag whose days are, on average, better or worse than the period's mean.
struct TagLean
{
    std::string name;
    int tenths = 0; // the difference of the means, in tenths of a point
};

struct PeriodFacts
{
    Period period = Period::week;
    PeriodSpan span;
    bool current = true; // the span holds today
    int elapsedDays = 0; // days of the span up to today
    int recordedDays = 0;
    int meanTenths = 0; // meaningful with recorded days only
    JournalDay best;
    JournalDay hardest;
    std::vector<TagLean> better;
    std::vector<TagLean> worse;
    std::optional<int> previousMeanTenths;
};

// `days` may reach beyond the two periods; each fact takes only its own days.
PeriodFacts factsOf(Period period, calendar::Day today, const std::vector<JournalDay> &days);
// The same for the period that holds `shown` (for a week: the seven days ending with it), as it
// stands on `today`.
PeriodFacts factsOf(Period period, calendar::Day shown, calendar::Day today,
                    const std::vector<JournalDay> &days);
std::string summaryText(const PeriodFacts &facts);
// The same facts as a list for an AI to write from; no note text, no names.
std::string factsForAi(const PeriodFacts &facts);
// "6.4"
std::string tenthsText(int tenths);

} // namespace insights
