#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Days of the proleptic Gregorian calendar, as the journal keys them ("2026-12-14").
namespace calendar {

using Day = std::chrono::sys_days;

std::optional<Day> parseDateKey(std::string_view key);
std::string dateKey(Day day);
// "12月14日"
std::string monthDay(Day day);
int yearOf(Day day);
unsigned monthOf(Day day);

} // namespace calendar
