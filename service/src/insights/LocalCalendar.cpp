#include "insights/LocalCalendar.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>

namespace insights {

void useTimeZone(const std::string &name)
{
    // localtime_r reads the zone once set; the leading ':' makes glibc take a file name only.
    ::setenv("TZ", (":" + name).c_str(), 1);
    ::tzset();
}

Day localDay(std::int64_t ms)
{
    // Rounds down instead of toward zero, so a moment before 1970 stays in its own second: -1 ms
    // gives (-1 - 999) / 1000 = -1, where plain division would give 0.
    const std::time_t seconds = std::time_t(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return Day(std::chrono::year(local.tm_year + 1900) / unsigned(local.tm_mon + 1) /
               unsigned(local.tm_mday));
}

std::optional<Day> localDayIn(std::int64_t ms, std::string_view zone)
{
    // The names --time-zone takes: a zone file's, which ICU must know too. ICU's zones are
    // objects of their own, unlike the C library's one process-wide zone.
    if (zone.empty() || zone.size() > 64 || zone.front() == '/' ||
        zone.find("..") != std::string_view::npos)
        return std::nullopt;
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path("/usr/share/zoneinfo") / zone,
                                          error))
        return std::nullopt;
    const std::unique_ptr<icu::TimeZone> known(icu::TimeZone::createTimeZone(
        icu::UnicodeString::fromUTF8(icu::StringPiece(zone.data(), std::int32_t(zone.size())))));
    if (!known || *known == icu::TimeZone::getUnknown())
        return std::nullopt;
    std::int32_t raw = 0;
    std::int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    known->getOffset(double(ms), false, raw, dst, status);
    if (U_FAILURE(status))
        return std::nullopt;
    const std::int64_t local = ms + raw + dst;
    const std::int64_t dayMs = 86'400'000;
    return Day(std::chrono::days(local >= 0 ? local / dayMs : (local - dayMs + 1) / dayMs));
}

} // namespace insights
