/*
 * Reads a written date into a number such as 20250622 and, where a time is given, the second of
 * its day. readUtf8 handles plain yyyy-mm-dd from the bytes and hands the rest to read, which
 * tries year-first dates, counts since 1970, Chinese month and day, and dates with a named month,
 * in that order. A date of 0 means unreadable, and needsYear marks a day and month that lack only
 * their year. The forms share readNumber, numberOf and clockTime, and a time that cannot be read
 * does not cost the date.
 */
#include "ImportDates.h"

#include "base/Utf8Text.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>

namespace {

using ImportDates::kNoTime;
using ImportDates::Read;

// Reads 1..maxDigits ASCII digits at `at`; -1 when there are none, or more than maxDigits.
int readNumber(QStringView text, qsizetype &at, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (at < text.size() && digits < maxDigits && text[at] >= u'0' && text[at] <= u'9') {
        value = value * 10 + (text[at].unicode() - '0');
        ++at;
        ++digits;
    }
    // A further digit makes the number too long, so "123" with a limit of 2 fails instead of
    // giving 12 and leaving the 3. `at` has moved even on failure.
    if (digits == 0 || (at < text.size() && text[at] >= u'0' && text[at] <= u'9'))
        return -1;
    return value;
}

// The number yyyymmdd, which sorts as the dates do, or 0 for a day that does not exist, such as 30
// February. QDate also accepts negative years, hence the separate test.
qint32 numberOf(int year, int month, int day)
{
    return QDate::isValid(year, month, day) && year >= 1 ? year * 10000 + month * 100 + day : 0;
}

struct MonthName
{
    const char16_t *name;
    int month;
};

// Full names and the usual short forms; matched without regard to case, a final dot dropped.
constexpr MonthName kMonths[] = {
    {u"january", 1},   {u"jan", 1},       {u"february", 2},   {u"feb", 2},
    {u"march", 3},     {u"mar", 3},       {u"april", 4},      {u"apr", 4},
    {u"may", 5},       {u"june", 6},      {u"jun", 6},        {u"july", 7},
    {u"jul", 7},       {u"august", 8},    {u"aug", 8},        {u"september", 9},
    {u"sep", 9},       {u"sept", 9},      {u"october", 10},   {u"oct", 10},
    {u"november", 11}, {u"nov", 11},      {u"december", 12},  {u"dec", 12},
    {u"enero", 1},     {u"ene", 1},       {u"febrero", 2},    {u"marzo", 3},
    {u"abril", 4},     {u"abr", 4},       {u"mayo", 5},       {u"junio", 6},
    {u"julio", 7},     {u"agosto", 8},    {u"ago", 8},        {u"septiembre", 9},
    {u"setiembre", 9}, {u"octubre", 10},  {u"noviembre", 11}, {u"diciembre", 12},
    {u"dic", 12},      {u"janvier", 1},   {u"février", 2},    {u"fevrier", 2},
    {u"mars", 3},      {u"avril", 4},     {u"mai", 5},        {u"juin", 6},
    {u"juillet", 7},   {u"août", 8},      {u"aout", 8},       {u"septembre", 9},
    {u"octobre", 10},  {u"novembre", 11}, {u"décembre", 12},  {u"decembre", 12},
    {u"januar", 1},    {u"februar", 2},   {u"märz", 3},       {u"maerz", 3},
    {u"juni", 6},      {u"juli", 7},      {u"oktober", 10},   {u"dezember", 12},
    {u"dez", 12},      {u"okt", 10},      {u"gennaio", 1},    {u"febbraio", 2},
    {u"aprile", 4},    {u"maggio", 5},    {u"giugno", 6},     {u"luglio", 7},
    {u"settembre", 9}, {u"ottobre", 10},  {u"dicembre", 12},  {u"janeiro", 1},
    {u"fevereiro", 2}, {u"março", 3},     {u"marco", 3},      {u"maio", 5},
    {u"junho", 6},     {u"julho", 7},     {u"setembro", 9},   {u"outubro", 10},
    {u"novembro", 11}, {u"dezembro", 12},
};

// Words a written date may carry besides its day, month and year: weekdays and joining words.
constexpr const char16_t *kFillers[] = {
    u"de",     u"del",     u"of",        u"the",      u"le",      u"am",        u"um",
    u"monday", u"tuesday", u"wednesday", u"thursday", u"friday",  u"saturday",  u"sunday",
    u"mon",    u"tue",     u"tues",      u"wed",      u"thu",     u"thur",      u"thurs",
    u"fri",    u"sat",     u"sun",       u"lunes",    u"martes",  u"miércoles", u"miercoles",
    u"jueves", u"viernes", u"sábado",    u"sabado",   u"domingo",
};

// The month from 1 to 12, or 0 when the word names none. "Sept." loses its dot and gives 9.
int monthOf(QStringView word)
{
    if (word.endsWith(u'.'))
        word.chop(1);
    for (const MonthName &month : kMonths) {
        if (word.compare(QStringView(month.name), Qt::CaseInsensitive) == 0)
            return month.month;
    }
    return 0;
}

bool isFiller(QStringView word)
{
    if (word.endsWith(u'.'))
        word.chop(1);
    for (const char16_t *filler : kFillers) {
        if (word.compare(QStringView(filler), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// hh:mm, hh:mm:ss, with a fraction, a zone (Z, +02:00, -0500) or am/pm after it.
qint64 clockTime(QStringView text)
{
    text = text.trimmed();
    qsizetype at = 0;
    const int hour = readNumber(text, at, 2);
    if (hour < 0)
        return kNoTime;
    // Minutes may be missing if something follows the hour: "9 pm" is a time, "9" is not.
    int minute = 0;
    int second = 0;
    if (at < text.size() && text[at] == u':') {
        ++at;
        minute = readNumber(text, at, 2);
        if (minute < 0)
            return kNoTime;
        if (at < text.size() && text[at] == u':') {
            ++at;
            second = readNumber(text, at, 2);
            if (second < 0)
                return kNoTime;
            // The fraction is passed over, so 08:15:30.250 counts as 08:15:30.
            if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
                ++at;
                while (at < text.size() && text[at] >= u'0' && text[at] <= u'9')
                    ++at;
            }
        }
    } else if (at == text.size()) {
        return kNoTime; // a number alone is no time
    }
    QStringView rest = text.sliced(at).trimmed();
    int hours = hour;
    if (rest.compare(u"am", Qt::CaseInsensitive) == 0 ||
        rest.compare(u"a.m.", Qt::CaseInsensitive) == 0) {
        if (hour < 1 || hour > 12)
            return kNoTime;
        // The remainder turns 12 am into hour 0, and below it turns 12 pm into 12 and 9 pm into
        // 21. An hour outside 1 to 12, as in "13 pm", was refused before.
        hours = hour % 12;
        rest = {};
    } else if (rest.compare(u"pm", Qt::CaseInsensitive) == 0 ||
               rest.compare(u"p.m.", Qt::CaseInsensitive) == 0) {
        if (hour < 1 || hour > 12)
            return kNoTime;
        hours = hour % 12 + 12;
        rest = {};
    }
    // A zone is accepted but not applied: "23:30+02:00" stays 23:30, the clock as written. After a
    // sign the rest is not examined.
    if (!rest.isEmpty() && rest != u"Z" && rest.front() != u'+' && rest.front() != u'-')
        return kNoTime;
    // Second 60 is let through for leap seconds and counted as 59, so the result stays below
    // 86400.
    if (hours > 23 || minute > 59 || second > 60)
        return kNoTime;
    return hours * 3600 + minute * 60 + std::min(second, 59);
}

// Year first, with "-", "/", "." or the Chinese 年, 月 and 日. Month and day may have one digit:
// "2025/6/2" gives 20250602.
Read isoDate(QStringView text)
{
    qsizetype at = 0;
    const int year = readNumber(text, at, 4);
    // All four digits of the year are required, so "25-06-22" is not taken for the year 25.
    if (year < 0 || at != 4 || at >= text.size())
        return {};
    const QChar separator = text[at];
    const bool chinese = separator == u'年';
    if (!chinese && separator != u'-' && separator != u'/' && separator != u'.')
        return {};
    ++at;
    const int month = readNumber(text, at, 2);
    // The second separator must repeat the first, so "2025-06/22" is refused.
    if (month < 0 || at >= text.size() || text[at] != (chinese ? QChar(u'月') : separator))
        return {};
    ++at;
    const int day = readNumber(text, at, 2);
    if (day < 0)
        return {};
    if (chinese) {
        if (at >= text.size() || text[at] != u'日')
            return {};
        ++at;
    }
    // A time may follow, after a space or a T; nothing else may.
    if (at < text.size() && text[at] != u' ' && text[at] != u'T')
        return {};
    Read read{numberOf(year, month, day)};
    // The time is looked at only for a real date, and a failed one leaves kNoTime beside it.
    if (read.date && at < text.size())
        read.time = clockTime(text.sliced(at + 1));
    return read;
}

// A count of seconds or milliseconds since 1970, placed on the calendar of `zone`.
Read epoch(QStringView text, const QTimeZone &zone)
{
    // The lower bound keeps short digit runs such as 20250622 from being read as seconds; the
    // upper one also keeps the sum below within 64 bits.
    if (text.size() < 10 || text.size() > 13)
        return {};
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return {};
        value = value * 10 + (c.unicode() - '0');
    }
    // Eleven digits of seconds reach the year 5138: longer counts are milliseconds.
    const qint64 ms = text.size() >= 12 ? value : value * 1000;
    // The zone decides the day: 1750608000 is 16:00 on 22 June 2025 in UTC, but already 23 June in
    // a zone eight hours ahead.
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms, zone);
    const QDate date = at.date();
    return {numberOf(date.year(), date.month(), date.day()),
            at.time().msecsSinceStartOfDay() / 1000};
}

// 6月22日, its year from elsewhere.
Read chineseMonthDay(QStringView text, int year)
{
    qsizetype at = 0;
    const int month = readNumber(text, at, 2);
    if (month < 0 || at >= text.size() || text[at] != u'月')
        return {};
    ++at;
    const int day = readNumber(text, at, 2);
    if (day < 0 || at >= text.size() || text[at] != u'日')
        return {};
    ++at;
    Read read;
    if (year == 0) {
        // 2000 is a leap year, so 2月29日 is reported as lacking its year, while 2月30日 is simply
        // unreadable.
        read.needsYear = QDate::isValid(2000, month, day);
        return read;
    }
    read.date = numberOf(year, month, day);
    // The time may follow 日 directly or after a space, as clockTime trims. Other text there leaves
    // the date without a time.
    if (read.date && at < text.size())
        read.time = clockTime(text.sliced(at));
    return read;
}

// Words: a month's name, a day, perhaps a year and a time, in any order.
Read namedMonth(QStringView text, int columnYear)
{
    // Zero means not found yet, and a second month or day refuses the text. "June 22nd, 2025 9:30
    // pm" fills month 6, day 22, year 2025 and the time text "9:30 pm", which gives 20250622 and
    // 77400.
    int month = 0;
    int day = 0;
    int year = 0;
    QString timeText;
    qsizetype at = 0;
    while (at < text.size()) {
        while (at < text.size() &&
               (text[at].isSpace() || text[at] == u',' || text[at] == u'-' || text[at] == u'/'))
            ++at;
        qsizetype end = at;
        // A hyphen ends a word unless the word starts with a digit, which keeps a time and its
        // zone, as in "21:30-0500", in one piece.
        while (end < text.size() && !text[end].isSpace() && text[end] != u',' &&
               text[end] != u'/' && !(text[end] == u'-' && !text[at].isDigit()))
            ++end;
        // Separators were skipped above, so an empty word means the end of the text.
        if (end == at)
            break;
        QStringView word = text.sliced(at, end - at);
        at = end;
        if (word.contains(u':') || word.compare(u"am", Qt::CaseInsensitive) == 0 ||
            word.compare(u"pm", Qt::CaseInsensitive) == 0) {
            // Time parts are gathered and read at the end, because "9:30" and "pm" arrive as
            // separate words.
            if (!timeText.isEmpty())
                timeText.append(u' ');
            timeText.append(word);
            continue;
        }
        if (const int named = monthOf(word)) {
            if (month)
                return {};
            month = named;
            continue;
        }
        if (word.front().isDigit()) {
            qsizetype digitsEnd = 0;
            const int number = readNumber(word, digitsEnd, 4);
            QStringView suffix = word.sliced(digitsEnd);
            if (number < 0)
                return {};
            // Four bare digits are the year. A second such number fails the day test below and
            // refuses the text.
            if (digitsEnd == 4 && suffix.isEmpty() && !year) {
                year = number;
                continue;
            }
            const bool ordinal = suffix.isEmpty() || suffix == u"." || suffix == u"º" ||
                                 suffix == u"er" ||
                                 suffix.compare(u"st", Qt::CaseInsensitive) == 0 ||
                                 suffix.compare(u"nd", Qt::CaseInsensitive) == 0 ||
                                 suffix.compare(u"rd", Qt::CaseInsensitive) == 0 ||
                                 suffix.compare(u"th", Qt::CaseInsensitive) == 0;
            // Only one small number is allowed, so "22 Jun 25" is refused rather than having its
            // year guessed.
            if (digitsEnd <= 2 && ordinal && !day && number >= 1 && number <= 31) {
                day = number;
                continue;
            }
            return {};
        }
        // An unknown word refuses the whole text, so a sentence that happens to hold a month and a
        // number is not taken for a date.
        if (!isFiller(word))
            return {};
    }
    if (!month || !day)
        return {};
    Read read;
    // A year in the text wins over the one from the column.
    if (!year)
        year = columnYear;
    if (!year) {
        read.needsYear = QDate::isValid(2000, month, day);
        return read;
    }
    read.date = numberOf(year, month, day);
    if (read.date && !timeText.isEmpty())
        read.time = clockTime(timeText);
    return read;
}

} // namespace

// The first form that yields a date wins. `year` is used only by the two forms that can lack one,
// and `zone` only by counts since 1970.
ImportDates::Read ImportDates::read(QStringView text, int year, const QTimeZone &zone)
{
    text = text.trimmed();
    if (text.isEmpty())
        return {};
    if (const Read iso = isoDate(text); iso.date)
        return iso;
    if (text.front().isDigit()) {
        if (const Read count = epoch(text, zone); count.date)
            return count;
        // A missing year also ends the search, so that the caller can name it as the reason.
        if (const Read chinese = chineseMonthDay(text, year); chinese.date || chinese.needsYear)
            return chinese;
    }
    return namedMonth(text, year);
}

ImportDates::Read ImportDates::readUtf8(QByteArrayView text, int year, const QTimeZone &zone)
{
    // The common form, exactly yyyy-mm-dd, needs no text made.
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        int digits[8];
        int n = 0;
        for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
            const char c = text[i];
            // Anything but a digit goes to the full reader, as the length and hyphens alone do not
            // prove the form.
            if (c < '0' || c > '9')
                return read(textFromUtf8(text), year, zone);
            digits[n++] = c - '0';
        }
        const int y = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
        // An impossible day gives 0 here without the other forms being tried.
        return {numberOf(y, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7])};
    }
    return read(textFromUtf8(text), year, zone);
}

// The date alone, 0 when no form yields one; a time in the text is dropped.
qint32 ImportDates::dateNumber(QStringView text)
{
    return read(text).date;
}

// For a time in a cell of its own. clockTime trims, so the cell can be passed as it is.
qint64 ImportDates::timeOfDay(QStringView text)
{
    return clockTime(text);
}
