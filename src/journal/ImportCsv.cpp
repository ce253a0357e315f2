/*
 * Turns the text of a CSV journal into an ImportFile: its format, columns, score scale and days.
 * ImportCsv::read makes one CsvImport, which parses the text, finds the columns by header name and
 * settles the scale before it takes the records, because each row is read by those choices. A row
 * becomes an entry in the shared ImportDays or a skip with its line number; a blank row is
 * neither. A file with this program's own header takes an exact path that keeps the spaces in tags
 * and notes. Fields are views of UTF-8 bytes, so a scratch buffer behind one must stay unchanged
 * while it is used.
 */
#include "ImportCsv.h"

#include "CsvReader.h"
#include "ImportDays.h"
#include "ImportScores.h"
#include "JournalCsv.h"
#include "base/TrimmedText.h"
#include "base/Utf8Text.h"

#include <QHash>

#include <algorithm>
#include <initializer_list>

namespace {

using Names = std::initializer_list<const char16_t *>;

// In order of preference: a file with both "full_date" and "date" dates by the first.
const Names kDateNames = {u"full_date",  u"date",  u"日期",      u"entrydate",
                          u"entry_date", u"day",   u"timestamp", u"datetime",
                          u"created_at", u"fecha", u"时间"};
// In order of preference too: a file with both "score" and "mood" is scored by "score", wherever
// the columns stand.
const Names kScoreNames = {u"score",  u"mood", u"分数",  u"心情",  u"评分",
                           u"rating", u"情绪", u"level", u"value", u"mood_score"};
const Names kTagNames = {u"tags", u"activities", u"标签", u"活动", u"tagnames", u"tag"};
const Names kNoteNames = {u"note", u"notes", u"备注", u"日记", u"memo", u"内容", u"text"};
const Names kYearNames = {u"year", u"年份", u"年", u"año", u"ano"};
// "时间" is also a date name, so detectColumns keeps the column chosen for the date out of this
// search.
const Names kTimeNames = {u"time", u"时间", u"hora", u"entry_time"};

// Compared with the normalized header keys, so it is looser than hasOwnHeader: "Date, Score, Tags,
// Note" still counts as this program's format, but is not read exactly.
const QStringList kOwnHeader = {QStringLiteral("date"), QStringLiteral("score"),
                                QStringLiteral("tags"), QStringLiteral("note")};

// Header cells are matched in this form, so the names in the lists above have to be lower case and
// without outer spaces.
QString headerKey(const QString &name)
{
    return trimmedText(name).toLower();
}

// The column of the first name that occurs, or -1. The loop runs over names rather than columns,
// so preference beats position, and of two columns with the same header the left one is taken. A
// hit on `besides` moves on to the next name.
int findColumn(const QStringList &keys, Names names, int besides = -1)
{
    for (const char16_t *name : names) {
        const qsizetype at = keys.indexOf(QString::fromUtf16(name));
        if (at >= 0 && at != besides)
            return int(at);
    }
    return -1;
}

// ASCII spaces only; wider ones take more than one byte in UTF-8 and are left to trimmedText.
bool isSpaceByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A field as trimmedText trims it; a view of the field itself when its ends are plain ASCII,
// which most are, and the trimmed text in `scratch` otherwise.
QByteArrayView trimmed(QByteArrayView field, QByteArray &scratch)
{
    qsizetype begin = 0;
    qsizetype end = field.size();
    while (begin < end && isSpaceByte(field[begin]))
        ++begin;
    while (end > begin && isSpaceByte(field[end - 1]))
        --end;
    const QByteArrayView view = field.sliced(begin, end - begin);
    // A byte of 0x80 or more at either end may belong to a wide space, which cannot be judged from
    // one byte, so only then is the field decoded.
    if (view.isEmpty() || (uchar(view.front()) < 0x80 && uchar(view.back()) < 0x80))
        return view;
    // The result now points into `scratch` and holds only until that buffer is next changed.
    scratch = trimmedText(textFromUtf8(view)).toUtf8();
    return scratch;
}

bool isBlank(QByteArrayView field)
{
    QByteArray scratch;
    return trimmed(field, scratch).isEmpty();
}

// Whether the first line is exactly the header this program writes.
bool hasOwnHeader(QByteArrayView text)
{
    if (!text.startsWith(JournalCsv::kHeader))
        return false;
    // What follows must end the line, or a longer header such as "date,score,tags,note,extra"
    // would pass as an exact match.
    const QByteArrayView rest = text.sliced(JournalCsv::kHeader.size());
    return rest.isEmpty() || rest.front() == '\r' || rest.front() == '\n';
}

// The scale a column's numbers suggest: 0..100 when some go past 10, ten-level when some go
// past 5, five-level otherwise.
ScoreScale scaleOf(const CsvReader::Table &table, int column)
{
    // Words are passed over, so a column without numbers stays at 0 and gives five-level. A
    // largest value of 4 gives five-level, 8 ten-level and 73 Hundred; 250 lies outside the
    // Hundred test and falls to ten-level.
    double most = 0;
    QByteArray scratch;
    // Record 0 is the header.
    for (size_t r = 1; r < table.records.size(); ++r) {
        if (const auto value =
                ImportScores::numberOf(trimmed(table.field(table.records[r], column), scratch)))
            most = std::max(most, *value);
    }
    if (most > 10 && most <= 100)
        return ScoreScale::Hundred;
    return most > 5 ? ScoreScale::TenLevel : ScoreScale::FiveLevel;
}

// Six significant digits without trailing zeros: 10 is shown as "10", 2.5 as "2.5".
QString shownNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// Places of tag names among the day's names, found from the UTF-8 without making a text for
// a name met before.
class TagPlaces
{
public:
    explicit TagPlaces(ImportDays &days)
        : m_days(days)
    { }

    qint32 of(QByteArrayView name)
    {
        // The raw key borrows the bytes for the lookup alone. The insert below makes a copy,
        // because `name` may view a buffer that the next tag overwrites.
        const auto found = m_places.constFind(QByteArray::fromRawData(name.data(), name.size()));
        if (found != m_places.cend())
            return *found;
        const qint32 place = m_days.placeOfName(textFromUtf8(name));
        m_places.insert(name.toByteArray(), place);
        return place;
    }

    // Adds a name's place to `places` once.
    void add(QByteArrayView name, std::vector<qint32> &places)
    {
        if (name.isEmpty())
            return;
        const qint32 place = of(name);
        // A linear search keeps the order of first sight: "a|b|a" gives the places of a and b.
        if (std::find(places.begin(), places.end(), place) == places.end())
            places.push_back(place);
    }

private:
    ImportDays &m_days;
    QHash<QByteArray, qint32> m_places;
};

// This program's tags: split at every "|" not escaped by "\", the escapes taken away.
void ownTags(QByteArrayView field, TagPlaces &places, std::vector<qint32> &tags)
{
    QByteArray name;
    qsizetype start = 0;
    bool escaped = false;
    // Runs one step past the last byte, so that the end of the field closes the last tag as a "|"
    // would.
    for (qsizetype i = 0; i <= field.size(); ++i) {
        // An escape is skipped together with the byte after it, so an escaped "|" never reaches
        // the split test. A lone "\" at the very end has nothing to escape and stays as text. For
        // example, a\|b|c gives "a|b" and "c".
        if (i < field.size() && field[i] == '\\' && i + 1 < field.size()) {
            escaped = true;
            ++i;
            continue;
        }
        if (i < field.size() && field[i] != '|')
            continue;
        const QByteArrayView part = field.sliced(start, i - start);
        // Only a tag that had an escape is rebuilt; the others go on as views of the field.
        if (escaped) {
            name.clear();
            for (qsizetype k = 0; k < part.size(); ++k) {
                if (part[k] == '\\' && k + 1 < part.size())
                    ++k;
                name.append(part[k]);
            }
            places.add(name, tags);
        } else {
            places.add(part, tags);
        }
        start = i + 1;
        escaped = false;
    }
}

// Other journals' tags: split on ; | , and their full-width forms ； ， 、, each trimmed.
void otherTags(QByteArrayView field, TagPlaces &places, std::vector<qint32> &tags)
{
    QByteArray scratch;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i <= field.size()) {
        qsizetype width = 0;
        // The end counts as a separator of width 1, which closes the last tag and also carries `i`
        // past the size to stop the loop.
        if (i == field.size()) {
            width = 1;
        } else {
            const char c = field[i];
            if (c == ';' || c == '|' || c == ',')
                width = 1;
            else if (field.sliced(i).startsWith("\xEF\xBC\x9B") ||
                     field.sliced(i).startsWith("\xEF\xBC\x8C") ||
                     field.sliced(i).startsWith("\xE3\x80\x81"))
                width = 3;
        }
        // Stepping by single bytes is enough: in valid UTF-8 a three-byte separator cannot match
        // from the middle of another character.
        if (width == 0) {
            ++i;
            continue;
        }
        // The trimmed view may lie in `scratch`, which the next tag reuses; that works because
        // TagPlaces is done with the bytes when add returns.
        places.add(trimmed(field.sliced(start, i - start), scratch), tags);
        i += width;
        start = i;
    }
}

// One reading of one file. It keeps references to the file and the options, which must outlive it,
// and its days, word tally and warnings fill up as rows are read, so each file needs a new object.
class CsvImport
{
public:
    CsvImport(const QByteArray &file, QByteArrayView text, const ImportOptions &options)
        : m_file(file)
        , m_text(text)
        , m_options(options)
    { }

    ImportFile read()
    {
        ImportFile file;
        // Our own file comes back exactly: no trimming, its own escapes undone.
        m_exact = hasOwnHeader(m_text) && !m_options.columns;
        // Columns picked by the user switch the exact reading off, even under this program's own
        // header.
        const CsvReader::Table table = CsvReader::parse(m_text, m_exact);
        if (!table.error.isEmpty()) {
            file.error = table.error;
            return file;
        }
        if (table.records.empty()) {
            file.error = QStringLiteral("文件是空的");
            return file;
        }
        const CsvReader::Record &head = table.records.front();
        QStringList header;
        QStringList keys;
        for (int c = 0; c < head.count; ++c) {
            header.append(textFromUtf8(table.field(head, c)));
            keys.append(headerKey(header.back()));
        }
        // Only the first four columns are compared, so further ones may follow.
        const bool own = keys.mid(0, kOwnHeader.size()) == kOwnHeader;
        file.format = own ? ImportFormat::AureloCsv : ImportFormat::OtherCsv;

        const CsvColumns detected = ImportCsv::detectColumns(header);
        CsvColumns columns = m_options.columns.value_or(detected);
        columns.header = header;
        // Year and time are the file's own: the user picks the four others.
        columns.year = detected.year;
        columns.time = detected.time;
        // Tests the upper bound alone: -1 passes, which is why date and score are also tested for
        // being negative.
        const auto inHeader = [&header](int column) { return column < header.size(); };
        // Kept on a refusal too: the user may point at other columns and read the file again.
        file.columns = columns;
        if (columns.date < 0 || !inHeader(columns.date)) {
            file.error =
                QStringLiteral("第 %1 行：表头里没有日期列（如 date、日期）").arg(head.line);
            return file;
        }
        if (columns.score < 0 || !inHeader(columns.score)) {
            file.error = QStringLiteral("第 %1 行：表头里没有心情或分数列（如 mood、score、心情）")
                             .arg(head.line);
            return file;
        }
        // Picked columns may point past this header. For the optional ones that means absent, so
        // afterwards a value of 0 or more is a real column.
        for (int *column : {&columns.tags, &columns.note, &columns.year, &columns.time}) {
            if (!inHeader(*column))
                *column = -1;
        }
        // Stored again, now with the optional columns corrected.
        file.columns = columns;
        m_columns = columns;
        // The user's scale comes first. This program's own format is not guessed, because a
        // journal holding only scores such as 2, 3 and 4 would look five-level.
        file.scale =
            m_options.scale.value_or(own ? ScoreScale::TenLevel : scaleOf(table, columns.score));
        const ImportScores::Range range =
            ImportScores::rangeOf(file.scale, m_options.customLow, m_options.customHigh);
        file.scaleLow = range.low;
        file.scaleHigh = range.high;
        m_scale = file.scale;

        m_days.setFile(m_file);
        m_days.reserve(qsizetype(table.records.size()) - 1, 0, 0);
        TagPlaces places(m_days);
        for (size_t r = 1; r < table.records.size(); ++r)
            row(table, table.records[r], places, file);
        m_days.finish(file);
        // The tally is complete only after the last row, as rows add to it through scoreOf.
        file.moodWords = m_words.words();
        file.warnedCount = m_warnedCount;
        file.warned = m_warned;
        return file;
    }

private:
    // Checks date, mood and note in turn and stops at the first failure, so a row is reported for
    // one reason only. Tags come last, so a row that is left out adds no tag names to the days.
    void row(const CsvReader::Table &table, const CsvReader::Record &record, TagPlaces &places,
             ImportFile &file)
    {
        // A row of empty cells, such as ",,,", is dropped without being counted as skipped.
        if (std::all_of(table.fields.begin() + record.first,
                        table.fields.begin() + record.first + record.count, isBlank))
            return;
        const auto at = [&record] { return QStringLiteral("第 %1 行：").arg(record.line); };
        if (record.lenient) {
            // The row is still read. The count covers every such row, while the texts stop at 20.
            ++m_warnedCount;
            if (m_warned.size() < 20)
                m_warned.append(at() + QStringLiteral("有不成对的引号，已按原样读取"));
        }
        QByteArrayView dateField = table.field(record, m_columns.date);
        if (m_exact)
            dateField = JournalCsv::unguarded(dateField);
        // Trimmed even in an exact file, where only tags and notes keep their outer spaces.
        const QByteArrayView date = trimmed(dateField, m_scratch);
        if (date.isEmpty()) {
            m_days.skip(at() + QStringLiteral("没有日期"));
            return;
        }
        int year = 0;
        if (m_columns.year >= 0) {
            // Has its own scratch buffer because `date` may still view m_scratch and is needed
            // below.
            const auto number =
                ImportScores::numberOf(trimmed(table.field(record, m_columns.year), m_yearScratch));
            // Only a whole year from 1 to 9999 counts; 2025.5 leaves 0, meaning no year known. The
            // range is tested first so that the conversion to int cannot overflow.
            if (number && *number >= 1 && *number <= 9999 && *number == int(*number))
                year = int(*number);
        }
        const ImportDates::Read read = ImportDates::readUtf8(date, year, m_options.zone);
        if (!read.date) {
            m_days.skip(at() + (read.needsYear ? QStringLiteral("日期「%1」没有年份")
                                               : QStringLiteral("日期「%1」无法识别"))
                                   .arg(textFromUtf8(date)));
            return;
        }
        qint64 time = read.time;
        if (m_columns.time >= 0) {
            // A readable time column wins over a time in the date cell: "2025-06-22 08:15" beside
            // "21:30" gives 77400, beside an empty cell 29700.
            const qint64 column =
                ImportDates::timeOfDay(textFromUtf8(table.field(record, m_columns.time)));
            if (column != ImportDates::kNoTime)
                time = column;
        }
        const QByteArrayView mood = trimmed(table.field(record, m_columns.score), m_moodScratch);
        if (mood.isEmpty()) {
            m_days.skip(at() + QStringLiteral("没有心情或分数"));
            return;
        }
        const std::optional<int> score = scoreOf(mood, at, file);
        // scoreOf has already recorded the skip with its reason.
        if (!score)
            return;

        QByteArrayView note = table.field(record, m_columns.note);
        note = m_exact ? JournalCsv::unguarded(note) : trimmed(note, m_noteScratch);
        if (!ImportDays::noteFits(note)) {
            m_days.skip(at() + ImportDays::noteTooLong());
            return;
        }
        m_tags.clear();
        if (m_columns.tags >= 0) {
            const QByteArrayView field = table.field(record, m_columns.tags);
            if (m_exact)
                ownTags(JournalCsv::unguarded(field), places, m_tags);
            else
                otherTags(field, places, m_tags);
        }
        m_days.add(read.date, *score, note, m_tags, std::nullopt, {}, time);
    }

    // Tries a number on the file's scale, then a known mood word, then the scores given for other
    // words. On failure it records the skip itself, so the caller must not add a second one. `at`
    // is a callable, so the row text is built only when needed.
    std::optional<int> scoreOf(QByteArrayView mood, const auto &at, ImportFile &file)
    {
        if (const auto value = ImportScores::numberOf(mood)) {
            const auto score =
                ImportScores::scaled(*value, m_scale, m_options.customLow, m_options.customHigh);
            if (!score) {
                const ImportScores::Range range =
                    ImportScores::rangeOf(m_scale, m_options.customLow, m_options.customHigh);
                m_days.skip(at() + QStringLiteral("分数「%1」不在 %2–%3 之间")
                                       .arg(textFromUtf8(mood), shownNumber(range.low),
                                            shownNumber(range.high)));
                return std::nullopt;
            }
            // Five-level numbers and known words both come from five levels, so either one sets
            // this flag for the file.
            if (m_scale == ScoreScale::FiveLevel)
                file.usedScoreTable = true;
            return score;
        }
        const QString word = textFromUtf8(mood);
        if (const auto level = ImportScores::levelOfWord(word)) {
            file.usedScoreTable = true;
            return ImportScores::fromFiveLevel(*level);
        }
        QString why;
        // An unknown word gets a score here or leaves its reason in `why`.
        if (const auto score = m_words.scoreOf(word, why))
            return score;
        m_days.skip(at() + why);
        return std::nullopt;
    }

    const QByteArray &m_file;
    QByteArrayView m_text;
    const ImportOptions &m_options;
    bool m_exact = false;
    CsvColumns m_columns;
    ScoreScale m_scale = ScoreScale::TenLevel;
    ImportDays m_days;
    std::vector<qint32> m_tags;
    // Built from m_options, so it has to be declared after it: members are initialized in order of
    // declaration.
    ImportScores::MoodWordTally m_words{m_options.moodWordScores};
    int m_warnedCount = 0;
    QStringList m_warned;
    // One buffer for each kind of field, since the views of one row are in use side by side.
    QByteArray m_scratch;
    QByteArray m_yearScratch;
    QByteArray m_moodScratch;
    QByteArray m_noteScratch;
};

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
    // The date column has to be found before these two searches, which exclude it. With the header
    // "时间,心情" column 0 is the date and there is no time column; with "时间,心情,time" the time is
    // column 2.
    columns.year = findColumn(keys, kYearNames, columns.date);
    columns.time = findColumn(keys, kTimeNames, columns.date);
    return columns;
}

ImportFile ImportCsv::read(const QByteArray &file, QByteArrayView text,
                           const ImportOptions &options)
{
    return CsvImport(file, text, options).read();
}
