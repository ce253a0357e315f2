/*
 * Picks a quote from the date alone, by hashing its digits and taking the remainder by the number
 * of quotes, so no choice needs storing.
 */
#include "DailyQuote.h"

#include "base/Clock.h"

namespace DailyQuote {

quint32 dayHash(QDate date)
{
    // Eight digits, yyyyMMdd, produced without a formatted string.
    const int digits[] = {date.year() / 1000 % 10, date.year() / 100 % 10, date.year() / 10 % 10,
                          date.year() % 10,        date.month() / 10,      date.month() % 10,
                          date.day() / 10,         date.day() % 10};
    // Character codes are hashed, not digit values: a leading 20 gives 50, then 31 * 50 + 48 =
    // 1598.
    quint32 h = 0;
    for (const int digit : digits)
        h = 31u * h + quint32(u'0' + digit);
    return h;
}

int quoteIndex(QDate date)
{
    return int(dayHash(date) % quint32(QUOTES.size()));
}

QString quoteFor(QDate date)
{
    return QUOTES[size_t(quoteIndex(date))];
}

QString dailyQuote(const Clock &clock)
{
    return quoteFor(clock.today());
}

} // namespace DailyQuote
