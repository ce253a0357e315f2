/*
 * Turns ten-character year-month-day keys into day values and back through the chrono calendar
 * types, and reads the display parts out of them; a key that parses comes back unchanged from
 * dateKey.
 */
#include "CalendarDays.h"

#include <charconv>
#include <cstdio>

namespace calendar {

namespace {

std::chrono::year_month_day ymd(Day day)
{
    return std::chrono::year_month_day(day);
}

bool digitsAt(std::string_view key, std::size_t from, std::size_t count, int &value)
{
    const char *first = key.data() + from;
    const char *last = first + count;
    // from_chars alone would accept a minus sign, so "-1" could pass as a month.
    for (const char *c = first; c != last; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return std::from_chars(first, last, value).ptr == last;
}

} // namespace

std::optional<Day> parseDateKey(std::string_view key)
{
    int y = 0;
    int m = 0;
    int d = 0;
    // The length is tested first because the fixed positions after it are read unchecked.
    if (key.size() != 10 || key[4] != '-' || key[7] != '-' || !digitsAt(key, 0, 4, y) ||
        !digitsAt(key, 5, 2, m) || !digitsAt(key, 8, 2, d))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(unsigned(m)),
                                           std::chrono::day(unsigned(d))};
    // 2026-02-30 gets this far; converted unchecked it would become 2 March.
    if (!date.ok())
        return std::nullopt;
    return Day(date);
}

std::string dateKey(Day day)
{
    const auto date = ymd(day);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()));
    return text;
}

// No zero padding, unlike dateKey: 2026-03-05 gives 3月5日.
std::string monthDay(Day day)
{
    const auto date = ymd(day);
    return std::to_string(unsigned(date.month())) + "月" + std::to_string(unsigned(date.day())) +
           "日";
}

int yearOf(Day day)
{
    return int(ymd(day).year());
}

unsigned monthOf(Day day)
{
    return unsigned(ymd(day).month());
}

} // namespace calendar
