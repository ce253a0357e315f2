#include "DateKeys.h"

#include "base/Clock.h"

namespace {

void appendPadded(QString &out, int value, int width)
{
    out += QString::number(value).rightJustified(width, u'0');
}

} // namespace

namespace DateKeys {

QString toKey(QDate date)
{
    QString key;
    key.reserve(10);
    appendPadded(key, date.year(), 4);
    key += u'-';
    appendPadded(key, date.month(), 2);
    key += u'-';
    appendPadded(key, date.day(), 2);
    return key;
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
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    QString out;
    out.reserve(pattern.size() + 4);
    for (qsizetype i = 0; i < pattern.size();) {
        const QStringView rest = pattern.sliced(i);
        if (rest.startsWith(u"YYYY")) {
            appendPadded(out, date.year(), 4);
            i += 4;
        } else if (rest.startsWith(u"MM")) {
            appendPadded(out, date.month(), 2);
            i += 2;
        } else if (rest.startsWith(u"M")) {
            out += QString::number(date.month());
            i += 1;
        } else if (rest.startsWith(u"DD")) {
            appendPadded(out, date.day(), 2);
            i += 2;
        } else if (rest.startsWith(u"D")) {
            out += QString::number(date.day());
            i += 1;
        } else if (rest.startsWith(u"HH")) {
            appendPadded(out, time.hour(), 2);
            i += 2;
        } else if (rest.startsWith(u"mm")) {
            appendPadded(out, time.minute(), 2);
            i += 2;
        } else {
            out += pattern[i];
            i += 1;
        }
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
