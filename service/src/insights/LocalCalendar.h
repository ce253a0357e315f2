#pragma once

#include <moodinsights/CalendarDays.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Calendar days in the service's time zone (--time-zone), or in a client's own zone when the
// request names one, the way its users count weeks.
namespace insights {

using calendar::Day;

// Once at start, before any worker runs: the zone every later call uses.
void useTimeZone(const std::string &name);

Day localDay(std::int64_t ms);
// The day of `ms` in the IANA zone `zone`; nothing for a name that is no known zone.
std::optional<Day> localDayIn(std::int64_t ms, std::string_view zone);

} // namespace insights
