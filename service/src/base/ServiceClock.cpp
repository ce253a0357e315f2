/*
 * Reads the current time in milliseconds and converts between such counts and ISO 8601 text in
 * UTC. Both directions go through a day number counted from 1970-01-01, with the time of day
 * handled apart from it. Parsing is strict: a wrong separator, an impossible date or trailing text
 * makes it return false, and the output time is then left unwritten.
 */
#include "base/ServiceClock.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

// Howard Hinnant's days_from_civil / civil_from_days.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so that a leap day falls at the very end; January and February
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 is year 1969 here, so era 4 and doe 135080: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + std::int64_t(doe) - 719468;
}

void civilFromDays(std::int64_t z, int *y, unsigned *m, unsigned *d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = int(std::int64_t(yoe) + era * 400 + (*m <= 2));
}

// Takes plain digits only, no sign or space, and leaves `value` alone on failure.
bool digits(std::string_view text, std::size_t at, std::size_t count, int *value)
{
    if (at + count > text.size())
        return false;
    int result = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        result = result * 10 + (text[i] - '0');
    }
    *value = result;
    return true;
}

unsigned daysInMonth(int year, int month)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

bool parseDate(std::string_view text, int *y, int *m, int *d)
{
    // The month's range is tested before daysInMonth() uses it as an index. Text after the tenth
    // character is left for the caller to judge.
    return text.size() >= 10 && digits(text, 0, 4, y) && text[4] == '-' && digits(text, 5, 2, m) &&
           text[7] == '-' && digits(text, 8, 2, d) && *m >= 1 && *m <= 12 && *d >= 1 &&
           unsigned(*d) <= daysInMonth(*y, *m);
}

} // namespace

ServiceClock::ServiceClock(std::filesystem::path offsetFile)
    : m_offsetFile(std::move(offsetFile))
{ }

std::int64_t ServiceClock::nowMs() const
{
    using namespace std::chrono;
    std::int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // The file is read again on every call, so a changed offset takes effect at once; a missing or
    // unreadable number leaves the real time.
    if (!m_offsetFile.empty()) {
        std::ifstream file(m_offsetFile);
        long long offset = 0;
        if (file >> offset)
            now += offset;
    }
    return now;
}

std::string isoTime(std::int64_t ms)
{
    // Division must round down before 1970: -1 ms gives day -1 and 86399999 ms within it, which is
    // 1969-12-31T23:59:59.999Z.
    const std::int64_t days = (ms >= 0 ? ms : ms - 86399999) / 86400000;
    const std::int64_t inDay = ms - days * 86400000;
    int y = 0;
    unsigned m = 0;
    unsigned d = 0;
    civilFromDays(days, &y, &m, &d);
    // The template further down has room for exactly four digits of year.
    if (y < 0 || y > 9999) {
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", y, m, d,
                      int(inDay / 3600000), int(inDay / 60000 % 60), int(inDay / 1000 % 60),
                      int(inDay % 1000));
        return text;
    }
    // Digit by digit: a push writes one per entry, and snprintf would be a good part of it.
    std::string text = "0000-00-00T00:00:00.000Z";
    const auto put = [&text](std::size_t at, std::size_t width, std::int64_t value) {
        // Fills from the last digit backwards; comparing before the decrement ends the loop even
        // when `at` is 0.
        for (std::size_t i = at + width; i-- > at; value /= 10)
            text[i] = char('0' + value % 10);
    };
    put(0, 4, y);
    put(5, 2, m);
    put(8, 2, d);
    put(11, 2, inDay / 3600000);
    put(14, 2, inDay / 60000 % 60);
    put(17, 2, inDay / 1000 % 60);
    put(20, 3, inDay % 1000);
    return text;
}

bool isDateKey(std::string_view text)
{
    int y = 0;
    int m = 0;
    int d = 0;
    return text.size() == 10 && parseDate(text, &y, &m, &d);
}

bool parseIsoTime(std::string_view text, std::int64_t *ms)
{
    int y = 0;
    int mo = 0;
    int d = 0;
    int h = 0;
    int mi = 0;
    int s = 0;
    // At least 20 characters are required, so text[19] can be read below. Second 60 is accepted
    // for leap seconds and lands on the start of the next minute.
    if (!parseDate(text, &y, &mo, &d) || text.size() < 20 || text[10] != 'T' ||
        !digits(text, 11, 2, &h) || text[13] != ':' || !digits(text, 14, 2, &mi) ||
        text[16] != ':' || !digits(text, 17, 2, &s) || h > 23 || mi > 59 || s > 60)
        return false;
    std::size_t at = 19;
    int fraction = 0;
    if (text[at] == '.') {
        std::size_t count = 0;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++count) {
            // Digits past the third are dropped, not rounded: ".1239" gives 123, while ".5" is
            // padded to 500 below.
            if (count < 3)
                fraction = fraction * 10 + (text[at] - '0');
        }
        if (count == 0)
            return false;
        for (; count < 3; ++count)
            fraction *= 10;
    }
    // The length test comes first, so text[at] is not read past the end when the digits run to the
    // end of the text.
    if (at + 1 != text.size() || text[at] != 'Z')
        return false;
    *ms = (daysFromCivil(y, unsigned(mo), unsigned(d)) * 86400 + h * 3600 + mi * 60 + s) * 1000 +
          fraction;
    return true;
}
