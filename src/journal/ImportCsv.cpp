#include "ImportCsv.h"

#include "CsvReader.h"
#include "ImportDays.h"
#include "ImportScores.h"
#include "JournalCsv.h"
#include "base/TrimmedText.h"

#include <algorithm>
#include <initializer_list>

namespace {

using Names = std::initializer_list<const char16_t *>;

// In order of preference: a file with both "full_date" and "date" dates by the first.
const Names kDateNames = {u"full_date",  u"date", u"日期", u"entrydate",
                          u"entry_date", u"day",  u"时间"};
const Names kScoreNames = {u"score", u"mood", u"分数", u"心情", u"评分", u"rating", u"情绪"};
const Names kTagNames = {u"tags", u"activities", u"标签", u"活动", u"tagnames", u"tag"};
const Names kNoteNames = {u"note", u"notes", u"备注", u"日记", u"memo", u"内容", u"text"};

const QStringList kOwnHeader = {QStringLiteral("date"), QStringLiteral("score"),
                                QStringLiteral("tags"), QStringLiteral("note")};

QString headerKey(const QString &name)
{
    return trimmedText(name).toLower();
}

int findColumn(const QStringList &keys, Names names)
{
    for (const char16_t *name : names) {
        const qsizetype at = keys.indexOf(QString::fromUtf16(name));
        if (at >= 0)
            return int(at);
    }
    return -1;
}

QString fieldAt(const QStringList &fields, int column)
{
    return column >= 0 && column < fields.size() ? fields.at(column) : QString();
}

bool isWhole(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// Ten-level unless every number of the column is 5 or less.
ScoreScale scaleOf(const QList<CsvReader::Record> &records, int column)
{
    for (qsizetype i = 1; i < records.size(); ++i) {
        int value = 0;
        if (isWhole(trimmedText(fieldAt(records.at(i).fields, column)), value) && value > 5)
            return ScoreScale::TenLevel;
    }
    return ScoreScale::FiveLevel;
}

// Whether the first line is exactly the header this program writes.
bool hasOwnHeader(QStringView text)
{
    const auto header = QLatin1String(JournalCsv::kHeader.data(), JournalCsv::kHeader.size());
    if (!text.startsWith(header))
        return false;
    const QStringView rest = text.sliced(header.size());
    return rest.isEmpty() || rest.front() == u'\r' || rest.front() == u'\n';
}

} // namespace

CsvColumns ImportCsv::detectColumns(const QStringList &header)
{
    QStringList keys;
    for (const QString &name : header)
        keys.append(headerKey(name));
    CsvColumns columns;
    columns.header = header;
    columns.date = findColumn(keys, kDateNames);
    columns.score = findColumn(keys, kScoreNames);
    columns.tags = findColumn(keys, kTagNames);
    columns.note = findColumn(keys, kNoteNames);
    return columns;
}

ImportFile ImportCsv::read(QStringView text, const ImportOptions &options)
{
    ImportFile file;
    // Our own file comes back exactly: no trimming, its own escapes undone.
    const bool exact = hasOwnHeader(text) && !options.columns;
    CsvReader::Parsed parsed = CsvReader::parse(text, exact);
    if (!parsed.error.isEmpty()) {
        file.error = parsed.error;
        return file;
    }
    const QList<CsvReader::Record> &records = parsed.records;
    if (records.isEmpty()) {
        file.error = QStringLiteral("文件是空的");
        return file;
    }
    const QStringList &header = records.first().fields;
    QStringList keys;
    for (const QString &name : header)
        keys.append(headerKey(name));
    const bool own = keys.mid(0, kOwnHeader.size()) == kOwnHeader;
    file.format = own ? ImportFormat::AureloCsv : ImportFormat::OtherCsv;

    CsvColumns columns = options.columns.value_or(detectColumns(header));
    columns.header = header;
    const int line = records.first().line;
    const auto inHeader = [&header](int column) { return column < header.size(); };
    // Kept on a refusal too: the user may point at other columns and read the file again.
    file.columns = columns;
    if (columns.date < 0 || !inHeader(columns.date)) {
        file.error = QStringLiteral("第 %1 行：表头里没有日期列（如 date、日期）").arg(line);
        return file;
    }
    if (columns.score < 0 || !inHeader(columns.score)) {
        file.error =
            QStringLiteral("第 %1 行：表头里没有心情或分数列（如 mood、score、心情）").arg(line);
        return file;
    }
    if (!inHeader(columns.tags))
        columns.tags = -1;
    if (!inHeader(columns.note))
        columns.note = -1;
    file.columns = columns;
    file.scale =
        options.scale.value_or(own ? ScoreScale::TenLevel : scaleOf(records, columns.score));
    const int maxLevel = file.scale == ScoreScale::TenLevel ? 10 : 5;
    // Our own file joins tags with "; "; other journals use "|" or ",".
    const QString separators = own ? QStringLiteral(";|；") : QStringLiteral(";|,；，、");

    ImportDays days;
    days.reserve(records.size() - 1, text.size(), 0);
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvReader::Record &record = records.at(r);
        const bool blank = std::all_of(record.fields.cbegin(), record.fields.cend(),
                                       [](const QString &f) { return QStringView(f).trimmed().isEmpty(); });
        if (blank)
            continue;
        const QString date = trimmedText(exact ? JournalCsv::unguarded(fieldAt(record.fields, columns.date))
                                               : fieldAt(record.fields, columns.date));
        const auto at = [&record] { return QStringLiteral("第 %1 行：").arg(record.line); };
        if (date.isEmpty()) {
            days.skip(at() + QStringLiteral("没有日期"));
            continue;
        }
        const qint32 dateNumber = ImportDates::dateNumber(date);
        if (!dateNumber) {
            days.skip(at() + QStringLiteral("日期「%1」无法识别").arg(date));
            continue;
        }
        const QString mood = trimmedText(fieldAt(record.fields, columns.score));
        int score = 0;
        int value = 0;
        if (mood.isEmpty()) {
            days.skip(at() + QStringLiteral("没有心情或分数"));
            continue;
        }
        if (isWhole(mood, value)) {
            if (value < 1 || value > maxLevel) {
                days.skip(at() +
                          QStringLiteral("分数「%1」不在 1–%2 之间").arg(mood).arg(maxLevel));
                continue;
            }
            if (file.scale == ScoreScale::FiveLevel) {
                score = *ImportScores::fromFiveLevel(value);
                file.usedScoreTable = true;
            } else {
                score = value;
            }
        } else if (const auto level = ImportScores::levelOfWord(mood)) {
            score = *ImportScores::fromFiveLevel(*level);
            file.usedScoreTable = true;
        } else {
            days.skip(at() + QStringLiteral("心情「%1」无法识别").arg(mood));
            continue;
        }
        const QString note = exact ? JournalCsv::unguarded(fieldAt(record.fields, columns.note))
                                   : trimmedText(fieldAt(record.fields, columns.note));
        if (!ImportDays::noteFits(QStringView(note))) {
            days.skip(at() + ImportDays::noteTooLong());
            continue;
        }
        if (exact) {
            days.add(dateNumber, score, note,
                     JournalCsv::splitTagNames(
                         JournalCsv::unguarded(fieldAt(record.fields, columns.tags))));
            continue;
        }
        days.add(dateNumber, score, note,
                 splitTagNames(fieldAt(record.fields, columns.tags), separators));
    }
    days.finish(file);
    return file;
}
