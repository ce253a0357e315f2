#include "DateKeys.h"

#include "base/Clock.h"

#include <algorithm>
#include <iterator>

namespace {

struct Token
{
    QStringView ours;
    QStringView qt;
    bool ofDate;
    // What a field Qt cannot write (of a text that is not a key) shows.
    QStringView unknown;
};

constexpr Token kTokens[] = {{u"YYYY", u"yyyy", true, u"0000"}, {u"MM", u"MM", true, u"00"},
                             {u"M", u"M", true, u"0"},          {u"DD", u"dd", true, u"00"},
                             {u"D", u"d", true, u"0"},          {u"HH", u"HH", false, u"-1"},
                             {u"mm", u"mm", false, u"-1"}};

} // namespace

namespace DateKeys {

QString toKey(QDate date)
{
    return date.toString(Qt::ISODate);
}

QDate fromKey(QStringView key)
{
    // Digits only: toInt() would also take a sign or a space, e.g. "2025- 1-05".
    if (key.size() != 10 || key[4] != u'-' || key[7] != u'-')
        return {};
    int fields[3] = {0, 0, 0};
    int field = 0;
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (i == 4 || i == 7) {
            ++field;
            continue;
        }
        const char16_t c = key[i].unicode();
        if (c < u'0' || c > u'9')
            return {};
        fields[field] = fields[field] * 10 + (c - u'0');
    }
    return QDate(fields[0], fields[1], fields[2]);
}

QString today(const Clock &clock)
{
    return toKey(clock.today());
}

QString formatDate(const QDateTime &localTime, QStringView pattern)
{
    // Each token on its own: Qt reads a run of one letter as one field (MMM, the month's name).
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    QString out;
    out.reserve(pattern.size() + 4);
    for (qsizetype i = 0; i < pattern.size();) {
        const QStringView rest = pattern.sliced(i);
        const auto token = std::find_if(std::begin(kTokens), std::end(kTokens),
                                        [rest](const Token &t) { return rest.startsWith(t.ours); });
        if (token == std::end(kTokens)) {
            out += pattern[i];
            ++i;
            continue;
        }
        if (token->ofDate)
            out += date.isValid() ? date.toString(token->qt) : token->unknown;
        else
            out += time.isValid() ? time.toString(token->qt) : token->unknown;
        i += token->ours.size();
    }
    return out;
}

QString formatDate(QStringView key, QStringView pattern)
{
    // UTC has no gaps, so midnight of every date exists.
    return formatDate(QDateTime(fromKey(key), QTime(0, 0), Qt::UTC), pattern);
}

int weekdayIndex(QDate date)
{
    return date.dayOfWeek() % 7; // Qt counts Monday 1 .. Sunday 7
}

QString weekday(QDate date)
{
    return u"周" + WEEKDAY_LETTERS[size_t(weekdayIndex(date))];
}

QString weekday(QStringView key)
{
    return weekday(fromKey(key));
}

QString greeting(int hour)
{
    if (hour < 6)
        return QStringLiteral("夜深了");
    if (hour < 11)
        return QStringLiteral("早上好");
    if (hour < 14)
        return QStringLiteral("中午好");
    if (hour < 18)
        return QStringLiteral("下午好");
    return QStringLiteral("晚上好");
}

QString greeting(const Clock &clock)
{
    return greeting(clock.hour());
}

} // namespace DateKeys
