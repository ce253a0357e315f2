#include "ImportDays.h"

#include "MoodEntry.h"
#include "base/TrimmedText.h"

#include <QDate>

#include <algorithm>

namespace {

constexpr int kProblemsKept = 20;

// Reads 1..maxDigits digits at `at`; -1 when there is none.
int readNumber(QStringView text, qsizetype &at, int maxDigits)
{
    int value = 0;
    int digits = 0;
    while (at < text.size() && digits < maxDigits && text[at].isDigit() &&
           text[at].unicode() < 128) {
        value = value * 10 + (text[at].unicode() - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || (at < text.size() && text[at].isDigit()))
        return -1;
    return value;
}

// The key of a yyyymmdd number, written straight into its one allocation.
QString keyOf(qint32 number)
{
    QString key(10, Qt::Uninitialized);
    QChar *out = key.data();
    const int fields[3] = {number / 10000, number / 100 % 100, number % 100};
    int at = 0;
    for (int field = 0; field < 3; ++field) {
        if (field > 0)
            out[at++] = u'-';
        const int width = field == 0 ? 4 : 2;
        for (int i = width - 1, value = fields[field]; i >= 0; --i, value /= 10)
            out[at + i] = QChar(u'0' + value % 10);
        at += width;
    }
    return key;
}

} // namespace

bool ImportDays::continuesOrder(qint32 date)
{
    if (m_days.empty())
        return true;
    const qint32 last = m_days.back().date;
    if (date == last)
        return false;
    const int direction = date > last ? 1 : -1;
    if (m_direction == 0)
        m_direction = direction;
    return direction == m_direction;
}

void ImportDays::add(qint32 date, int score, const QString &note, const QStringList &tagNames)
{
    if (!m_indexed) {
        if (continuesOrder(date)) {
            m_days.push_back({date, score, 1, note, tagNames});
            return;
        }
        m_byDate.reserve(qsizetype(m_days.size()) * 2);
        for (size_t i = 0; i < m_days.size(); ++i)
            m_byDate.insert(m_days[i].date, i);
        m_indexed = true;
    }
    const auto found = m_byDate.constFind(date);
    if (found == m_byDate.cend()) {
        m_byDate.insert(date, m_days.size());
        m_days.push_back({date, score, 1, note, tagNames});
        return;
    }
    ++m_merged;
    Day &day = m_days[*found];
    day.scoreSum += score;
    ++day.scoreCount;
    if (!note.isEmpty())
        day.note = day.note.isEmpty() ? note : day.note + QStringLiteral("\n\n") + note;
    for (const QString &name : tagNames) {
        if (!day.tagNames.contains(name))
            day.tagNames.append(name);
    }
}

void ImportDays::skip(const QString &reason)
{
    ++m_skipped;
    if (m_problems.size() < kProblemsKept)
        m_problems.append(reason);
}

void ImportDays::finish(ImportFile &file)
{
    file.skipped = m_skipped;
    file.merged = m_merged;
    file.problems = m_problems;
    if (m_days.empty()) {
        file.error = m_problems.isEmpty()
                         ? QStringLiteral("文件里没有可以导入的日子")
                         : QStringLiteral("文件里没有可以导入的日子。") + m_problems.first();
        return;
    }
    if (!m_indexed && m_direction < 0)
        std::reverse(m_days.begin(), m_days.end());
    else if (m_indexed)
        std::sort(m_days.begin(), m_days.end(),
                  [](const Day &a, const Day &b) { return a.date < b.date; });
    file.days.reserve(qsizetype(m_days.size()));
    for (Day &day : m_days) {
        // Half up: the mean of 7 and 8 is 8.
        const int score = (2 * day.scoreSum + day.scoreCount) / (2 * day.scoreCount);
        file.days.append(
            {keyOf(day.date), score, std::move(day.note), std::move(day.tagNames)});
    }
    m_days.clear();
    m_byDate.clear();
    m_indexed = false;
    m_direction = 0;
}

qint32 ImportDates::dateNumber(QStringView text)
{
    text = text.trimmed();
    qsizetype at = 0;
    const qsizetype yearStart = at;
    const int year = readNumber(text, at, 4);
    if (year < 0 || at - yearStart != 4 || at >= text.size())
        return 0;
    const QChar separator = text[at];
    const bool chinese = separator == u'年';
    if (!chinese && separator != u'-' && separator != u'/' && separator != u'.')
        return 0;
    ++at;
    const int month = readNumber(text, at, 2);
    if (month < 0 || at >= text.size() || text[at] != (chinese ? QChar(u'月') : separator))
        return 0;
    ++at;
    const int day = readNumber(text, at, 2);
    if (day < 0)
        return 0;
    if (chinese) {
        if (at >= text.size() || text[at] != u'日')
            return 0;
        ++at;
    }
    // A time may follow, after a space or a T; nothing else may.
    if (at < text.size() && text[at] != u' ' && text[at] != u'T')
        return 0;
    if (!QDate::isValid(year, month, day))
        return 0;
    return year * 10000 + month * 100 + day;
}

QStringList splitTagNames(QStringView field, QStringView separators)
{
    QStringList names;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= field.size(); ++i) {
        if (i < field.size() && !separators.contains(field[i]))
            continue;
        const QString name = trimmedText(field.sliced(start, i - start));
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
        start = i + 1;
    }
    return names;
}
