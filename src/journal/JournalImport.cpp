/*
 * Reads the bytes of a journal file into an ImportFile, shows what importing it would do, and
 * carries it out. The read functions check size and encoding, tell JSON from CSV by the first
 * character, hand the text to the matching reader and then drop days after the latest one allowed.
 * preview() changes neither store, and ImportPreview::lines() words its figures for the screen.
 * apply() creates the missing tags first, since the days refer to them by id, and then stores all
 * days in one call. Both take the ConflictChoice and share newNames(), so the tags announced are
 * those asked for.
 */
#include "JournalImport.h"

#include "ImportCsv.h"
#include "ImportExportScan.h"
#include "ImportJson.h"
#include "MoodStore.h"
#include "TagStore.h"
#include "storage/json/JsonParse.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <simdjson.h>

namespace {

constexpr QByteArrayView kByteOrderMark = "\xEF\xBB\xBF";
// Limits the reasons kept as text here; skipped still counts each day dropped.
constexpr qsizetype kProblemsKept = 20;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The line of the first byte that is not UTF-8.
int firstBadLine(QByteArrayView bytes)
{
    int line = 1;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        // A line feed byte never occurs inside a multi-byte UTF-8 sequence, so cutting here splits
        // no character.
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        // Stateless makes a sequence cut off at the end of a line an error of that line. Decoding
        // happens only when the result is turned into a QString, so the discarded conversion below
        // is what sets hasError().
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(decoder.decode(bytes.sliced(start, end - start)));
        if (decoder.hasError())
            return line;
        ++line;
        start = end + 1;
    }
    return line;
}

ImportFile refused(QString why)
{
    ImportFile file;
    // A non-empty error is what makes ok() false, and preview() and apply() then stop before they
    // read a day.
    file.error = std::move(why);
    return file;
}

bool isCsv(ImportFormat format)
{
    return format == ImportFormat::AureloCsv || format == ImportFormat::OtherCsv;
}

// Tag names → ids of the tags here, by exact name, the first tag of allTags winning.
QHash<QString, QString> idsByName(const TagStore &tags)
{
    QHash<QString, QString> ids;
    for (const Tag &tag : tags.allTags()) {
        if (!ids.contains(tag.name))
            ids.insert(tag.name, tag.id);
    }
    return ids;
}

bool takes(const ImportedDays &days, qsizetype i, const MoodStore &mood, ConflictChoice choice)
{
    // Must agree with the test in apply() that keeps a day: otherwise tags would be created for
    // days that are not imported, or be missing for days that are.
    return choice == ConflictChoice::TakeImported || !mood.entries().findDate(days.dateAt(i));
}

// The file's own tag list, then the names of the days taken, that no tag here has; once each.
QStringList newNames(const ImportFile &file, const MoodStore &mood,
                     const QHash<QString, QString> &ids, ConflictChoice choice)
{
    QStringList names;
    QSet<QString> seen;
    const auto note = [&](const QString &name) {
        if (!ids.contains(name) && !seen.contains(name)) {
            seen.insert(name);
            names.append(name);
        }
    };
    for (const QString &name : file.listedTagNames)
        note(name);
    // Days name few tags many times over: each name is looked at once.
    const QStringList &tagNames = file.days.tagNames();
    // Indexed by a tag's place in tagNames, so a tag on a thousand days costs one hash lookup and
    // 999 flag tests.
    std::vector<bool> met(size_t(tagNames.size()), false);
    for (qsizetype i = 0; i < file.days.size(); ++i) {
        if (!takes(file.days, i, mood, choice))
            continue;
        for (const qint32 place : file.days.tagsAt(i)) {
            if (!met[size_t(place)]) {
                met[size_t(place)] = true;
                note(tagNames.at(place));
            }
        }
    }
    return names;
}

// An id or a time of the export's that the journal can take as it is: of the forms this program
// writes, needing no escape. Anything else is made anew.
bool isPlainId(QByteArrayView id)
{
    if (id.isEmpty() || id.size() > 64)
        return false;
    // Letters, digits, "_" and "-" stand in a JSON string as themselves, so the id needs no
    // escaping.
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '_' || c == '-';
    });
}

// Tests length and characters only. The shortest form taken is a date and time to the second, such
// as 2024-05-01T08:30:00, which has 19 characters.
bool isPlainTime(QByteArrayView time)
{
    if (time.size() < 19 || time.size() > 35)
        return false;
    return std::all_of(time.begin(), time.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == ':' || c == '.' || c == 'T' ||
               c == 'Z' || c == '+';
    });
}

// A day after today would count as recent in every figure: it is left out, as a row that
// cannot be read is.
void leaveOutLaterDays(ImportFile &file, QDate latest)
{
    // A file already refused keeps its own error, and an invalid date means no limit.
    if (!file.ok() || !latest.isValid())
        return;
    // Builds the yyyymmdd number the days are stored under: 22 June 2024 becomes 20240622, so
    // comparing numbers compares dates.
    const std::vector<qint32> dropped =
        file.days.dropAfter(latest.year() * 10000 + latest.month() * 100 + latest.day());
    for (const qint32 date : dropped) {
        if (file.problems.size() < kProblemsKept)
            file.problems.append(QStringLiteral("日期「%1」在今天之后").arg(dateKeyOf(date)));
    }
    file.skipped += int(dropped.size());
    if (file.days.isEmpty()) {
        // problems cannot be empty here: the file held at least one day before, so a day was
        // dropped, and its reason was added unless the list was already full.
        file.error = QStringLiteral("文件里没有可以导入的日子。") + file.problems.first();
        file.days = ImportedDays();
    }
}

ImportFile readBytes(const QByteArray &bytes, const ImportOptions &options);

} // namespace

ImportFile JournalImport::read(const QByteArray &bytes, const ImportOptions &options)
{
    // The date limit is applied after reading, in one place, so it holds for each format alike.
    ImportFile file = readBytes(bytes, options);
    leaveOutLaterDays(file, options.latest);
    return file;
}

namespace {

ImportFile readBytes(const QByteArray &bytes, const ImportOptions &options)
{
    QByteArrayView text(bytes);
    // The mark is cut from the view only; bytes stays whole, and positions in it still count the
    // mark.
    if (text.startsWith(kByteOrderMark))
        text = text.sliced(kByteOrderMark.size());
    qsizetype first = 0;
    while (first < text.size() && isSpace(text[first]))
        ++first;
    if (first == text.size())
        return refused(QStringLiteral("文件是空的"));

    // The first character that is not a space decides: an opening brace or bracket means JSON, and
    // anything else is read as CSV.
    if (text[first] == '{' || text[first] == '[') {
        // The scan gets the whole bytes and the offset of the first JSON character in them: a
        // byte-order mark and one line feed give 3 + 1 = 4. When it returns nothing, the text is
        // parsed in full below.
        if (std::optional<ImportFile> exported =
                ImportExportScan::read(bytes, text.data() - bytes.constData() + first))
            return std::move(*exported);
        const OrderedJson root = parseJson(text);
        if (root.is_discarded())
            return refused(ImportJson::syntaxError(text));
        return ImportJson::isExport(root) ? ImportJson::readExport(root)
                                          : ImportJson::readBackup(root, options);
    }

    // The whole text is checked in one fast pass; the slower search for the line runs only once
    // the check has failed.
    if (!simdjson::validate_utf8(text.data(), size_t(text.size())))
        return refused(
            QStringLiteral("第 %1 行：不是 UTF-8 编码的文字，请将文件另存为 UTF-8 后再导入")
                .arg(firstBadLine(text)));
    return ImportCsv::read(bytes, text, options);
}

} // namespace

ImportFile JournalImport::readFile(const QString &path, const ImportOptions &options)
{
    // A device, a pipe or a folder is no journal, and could be read without end.
    const QFileInfo info(path);
    // A path that does not exist passes this test and is reported by the failed open below.
    if (info.exists() && !info.isFile())
        return refused(QStringLiteral("「%1」不是一个普通文件，无法导入").arg(path));
    const QString tooLarge = QStringLiteral("文件「%1」超过 %2 MB，不像是日记的导出文件，无法导入")
                                 .arg(path)
                                 .arg(kMostFileBytes / (1024 * 1024));
    if (info.size() > kMostFileBytes)
        return refused(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("无法打开文件「%1」").arg(path));
    // Some files tell no size (those under /proc): the bound holds for what is read, too.
    const QByteArray bytes = file.read(kMostFileBytes + 1);
    // A failed read can return fewer bytes than the file has; without this test that part would be
    // imported as if it were the whole.
    if (file.error() != QFileDevice::NoError)
        return refused(QStringLiteral("无法读取文件「%1」").arg(path));
    // The read asked for one byte more than the limit, so a file of exactly the limit is accepted
    // and one that goes past it shows here.
    if (bytes.size() > kMostFileBytes)
        return refused(tooLarge);
    return read(bytes, options);
}

QString JournalImport::formatName(ImportFormat format)
{
    switch (format) {
    case ImportFormat::AureloExport: return QStringLiteral("Aurelo 导出文件");
    case ImportFormat::AureloCsv: return QStringLiteral("Aurelo CSV 表格");
    case ImportFormat::OtherCsv: return QStringLiteral("其他日记的 CSV 表格");
    case ImportFormat::JsonBackup: return QStringLiteral("其他日记的 JSON 备份");
    }
    return {};
}

ImportPreview JournalImport::preview(const ImportFile &file, const MoodStore &mood,
                                     const TagStore &tags, ConflictChoice choice)
{
    ImportPreview preview;
    preview.format = file.format;
    preview.formatName = formatName(file.format);
    preview.columns = file.columns;
    preview.scale = file.scale;
    preview.scaleLow = file.scaleLow;
    preview.scaleHigh = file.scaleHigh;
    preview.moodWords = file.moodWords;
    preview.warnedCount = file.warnedCount;
    preview.warned = file.warned;
    preview.skipped = file.skipped;
    preview.problems = file.problems;
    preview.merged = file.merged;
    preview.unreadCount = file.unreadCount;
    preview.unread = file.unread;
    if (file.usedScoreTable)
        preview.scoreTable = ImportScores::table();
    // A refused file still shows its columns, scale and problems, so the user can change the
    // options; the day figures keep their defaults.
    if (!file.ok())
        return preview;
    preview.dayCount = int(file.days.size());
    // A restore's days are in the journal's order, not the calendar's.
    qint32 firstDate = file.days.dateAt(0);
    qint32 lastDate = firstDate;
    for (qsizetype i = 1; i < file.days.size(); ++i) {
        // The first and last place cannot be used as the range, so every day is compared.
        firstDate = std::min(firstDate, file.days.dateAt(i));
        lastDate = std::max(lastDate, file.days.dateAt(i));
    }
    preview.firstDate = dateKeyOf(firstDate);
    preview.lastDate = dateKeyOf(lastDate);
    if (!mood.entries().isEmpty()) {
        for (qsizetype i = 0; i < file.days.size(); ++i) {
            // Counted whatever the choice is, so the user sees what taking the imported days would
            // affect before deciding.
            const MoodEntry *here = mood.entries().findDate(file.days.dateAt(i));
            if (!here)
                continue;
            ++preview.existingCount;
            // An empty imported note counts as replacing a note here, since the two differ. The
            // note here is turned into UTF-8 because the file's notes are kept as UTF-8 bytes.
            if (!here->note().isEmpty() && here->note().toUtf8() != file.days.noteAt(i))
                ++preview.replacedNotes;
        }
    }
    preview.newTagNames = newNames(file, mood, idsByName(tags), choice);
    return preview;
}

ImportResult JournalImport::apply(const ImportFile &file, ConflictChoice choice, MoodStore &mood,
                                  TagStore &tags)
{
    ImportResult result;
    // Neither store has been touched at this point, so a refused file changes nothing.
    if (!file.ok()) {
        result.error = file.error;
        return result;
    }
    QHash<QString, QString> ids = idsByName(tags);
    const QStringList names = newNames(file, mood, ids, choice);
    QStringList wantedIds;
    // Keeps wantedIds parallel to names. A name found only on days has index -1, and value() then
    // gives an empty string, as it does when the file listed no id for the tag.
    for (const QString &name : names)
        wantedIds.append(file.listedTagIds.value(file.listedTagNames.indexOf(name)));
    const QList<Tag> created = tags.addTags(names, wantedIds);
    for (const Tag &tag : created)
        ids.insert(tag.name, tag.id);
    result.tagsCreated = int(created.size());

    // The id of each name the days use, as UTF-8, by its place.
    const QStringList &tagNames = file.days.tagNames();
    // Owns the bytes that tagViews points into, so it must stay unchanged until putDays() has
    // returned. A name that only kept days carry may have no id; its empty entry keeps the places
    // aligned.
    std::vector<QByteArray> tagIds;
    tagIds.reserve(size_t(tagNames.size()));
    for (const QString &name : tagNames)
        tagIds.push_back(ids.value(name).toUtf8());

    const ImportedDays &days = file.days;
    std::vector<QByteArrayView> tagViews;
    qsizetype tagCount = 0;
    // Each draft holds a span into tagViews, and growth would move the storage under the earlier
    // spans. Reserving the total for all days, kept ones included, rules that out: days with 2, 0
    // and 3 tags reserve 5.
    for (qsizetype i = 0; i < days.size(); ++i)
        tagCount += qsizetype(days.tagsAt(i).size());
    tagViews.reserve(size_t(tagCount));
    // A restore keeps each entry's id unless another entry here, or before it in the file,
    // has it already: ids must stay unique for the sync.
    const bool restore = file.format == ImportFormat::AureloExport;
    // Views into the file's days, which outlive this: no id is copied.
    QSet<QByteArrayView> takenIds;
    // Maps each id in use here to its entry's date, and is filled only for a restore.
    QHash<QByteArray, qint32> idsHere;
    if (restore) {
        for (const MoodEntry &entry : mood.entries().entries())
            idsHere.insert(entry.id().toUtf8(), entry.dateNumber());
        takenIds.reserve(days.size());
    }
    std::vector<MoodStore::DayDraft> drafts;
    drafts.reserve(size_t(days.size()));
    for (qsizetype i = 0; i < days.size(); ++i) {
        // The store stays unchanged until putDays(), so this is the state before the import for
        // every day of the loop.
        const bool existing = mood.entries().findDate(days.dateAt(i)) != nullptr;
        if (existing && choice == ConflictChoice::KeepMine) {
            ++result.kept;
            continue;
        }
        ++(existing ? result.replaced : result.added);
        // The day's span starts here and ends at the current end of tagViews. With 2 tags on the
        // first day and 3 on the second, the spans cover places 0..1 and 2..4.
        const auto first = tagViews.size();
        for (const qint32 place : days.tagsAt(i))
            tagViews.emplace_back(tagIds[size_t(place)]);
        MoodStore::DayDraft draft{days.dateAt(i), days.scoreAt(i), days.noteAt(i),
                                  std::span<const QByteArrayView>(tagViews).subspan(first),
                                  days.noteJsonAt(i)};
        // A day replaced here is the user's change made now, as an edit would be.
        if (restore && !existing) {
            const EntryStamps stamps = days.stampsAt(i);
            if (isPlainId(stamps.id)) {
                const auto here =
                    idsHere.isEmpty() ? idsHere.cend() : idsHere.constFind(stamps.id.toByteArray());
                // An id that belongs to another date here is not taken over; the draft then keeps
                // its default id.
                const bool usedHere = here != idsHere.cend() && *here != draft.date;
                if (!usedHere) {
                    // One look into the set: it grows only for an id not given before.
                    const qsizetype takenBefore = takenIds.size();
                    takenIds.insert(stamps.id);
                    // An unchanged size means that an earlier day of the file already took this
                    // id. Of two days with the same id, the first keeps it.
                    if (takenIds.size() != takenBefore)
                        draft.id = stamps.id;
                }
            }
            // Each time is judged by itself, so one unusable stamp does not cost the day its id or
            // its other time.
            if (isPlainTime(stamps.createdAt))
                draft.createdAt = stamps.createdAt;
            if (isPlainTime(stamps.updatedAt))
                draft.updatedAt = stamps.updatedAt;
        }
        drafts.push_back(draft);
    }
    // The drafts hold views into file.days, tagIds and tagViews, all of which are still alive
    // during this call.
    mood.putDays(drafts);
    return result;
}

int ImportPreview::unscoredRows() const
{
    // Counts only words without a decision; a word the user chose to skip adds nothing.
    int rows = 0;
    for (const MoodWord &word : moodWords)
        rows += word.chosen ? 0 : word.rows;
    return rows;
}

QString ImportPreview::scaleLine() const
{
    switch (scale) {
    case ScoreScale::FiveLevel: return QStringLiteral("分数按 1–5 级读取");
    case ScoreScale::TenLevel: return QStringLiteral("分数按 1–10 分读取");
    case ScoreScale::Hundred: return QStringLiteral("分数按 0–100 读取，换算为 1–10 分");
    case ScoreScale::Custom:
        // Six significant digits without trailing zeros: 1 shows as "1" and 0.5 as "0.5".
        return QStringLiteral("分数按 %1–%2 读取，换算为 1–10 分")
            .arg(QString::number(scaleLow, 'g', 6), QString::number(scaleHigh, 'g', 6));
    }
    return {};
}

QStringList ImportPreview::lines() const
{
    const bool csv = isCsv(format);
    const QString unit = csv ? QStringLiteral("行") : QStringLiteral("项");
    QStringList lines;
    lines.append(QStringLiteral("文件类型：%1").arg(formatName));
    if (dayCount == 1)
        lines.append(QStringLiteral("共 1 天：%1").arg(firstDate));
    else if (dayCount > 1)
        lines.append(QStringLiteral("共 %1 天：%2 至 %3").arg(dayCount).arg(firstDate, lastDate));
    if (skipped > 0) {
        int skippedWords = 0;
        for (const MoodWord &word : moodWords)
            skippedWords += word.chosen && word.score == 0 ? word.rows : 0;
        const int pending = unscoredRows();
        // skipped includes the rows of words without a score, so the rest are rows left out for
        // other reasons: 9 skipped, 4 pending and 3 skipped by choice leave 2.
        const int other = skipped - pending - skippedWords;
        // The first reason that is not a mood word's, for the rows that could not be read.
        const auto example = [this] {
            for (const QString &problem : problems) {
                const bool aboutWord =
                    std::any_of(moodWords.cbegin(), moodWords.cend(), [&](const MoodWord &word) {
                        // Relies on the wording that MoodWordTally::scoreOf gives its reasons, so
                        // a change to the quoted form there must be made here too.
                        return problem.contains(QStringLiteral("心情「%1」").arg(word.word));
                    });
                if (!aboutWord)
                    return problem;
            }
            return QString();
        };
        if (pending == 0 && skippedWords == 0) {
            // The unit and the reason are filled in by one arg() call, so a "%1" inside text from
            // the file is not taken for a placeholder.
            lines.append(QStringLiteral("跳过 %1 %2无法读取的记录，如 %3")
                             .arg(skipped)
                             .arg(unit, problems.value(0)));
        } else {
            QStringList parts;
            if (pending > 0)
                parts.append(QStringLiteral("%1 %2的心情词还没有分数").arg(pending).arg(unit));
            if (skippedWords > 0)
                parts.append(QStringLiteral("%1 %2的心情词已选择跳过").arg(skippedWords).arg(unit));
            if (other > 0) {
                // Empty when all the reasons kept are about mood words, since the list holds only
                // the first few; the count is then shown without an example.
                const QString shown = example();
                parts.append(shown.isEmpty()
                                 ? QStringLiteral("%1 %2无法读取").arg(other).arg(unit)
                                 : QStringLiteral("%1 %2无法读取，如 %3").arg(other).arg(unit, shown));
            }
            lines.append(QStringLiteral("跳过 %1 %2：").arg(skipped).arg(unit) +
                         parts.join(QStringLiteral("，")));
        }
    }
    if (existingCount > 0)
        lines.append(QStringLiteral("其中 %1 天这里已有记录").arg(existingCount));
    if (replacedNotes > 0)
        lines.append(QStringLiteral("选「使用导入的」会替换这里的 %1 条备注").arg(replacedNotes));
    if (columns) {
        const auto name = [this](int column) {
            // nameOf() gives an empty text for -1, so a column that was not found shows as "（无）".
            const QString header = columns->nameOf(column);
            return header.isEmpty() ? QStringLiteral("（无）")
                                    : QStringLiteral("「%1」").arg(header);
        };
        lines.append(QStringLiteral("对应的列：日期%1，心情%2，标签%3，备注%4")
                         .arg(name(columns->date), name(columns->score), name(columns->tags),
                              name(columns->note)));
        if (columns->year >= 0)
            lines.append(QStringLiteral("没有年份的日期取「%1」列的年份")
                             .arg(columns->nameOf(columns->year)));
        if (columns->time >= 0)
            lines.append(QStringLiteral("同一天的备注按「%1」列的时间排列")
                             .arg(columns->nameOf(columns->time)));
    }
    // A restore takes this program's own scores, so it gets no line about a scale.
    if (columns || format == ImportFormat::JsonBackup)
        lines.append(scaleLine());
    if (!scoreTable.isEmpty()) {
        QStringList rows;
        for (const ImportScores::Row &row : scoreTable)
            rows.append(
                QStringLiteral("%1 级（%2）→ %3 分").arg(row.level).arg(row.words).arg(row.score));
        lines.append(QStringLiteral("换算：") + rows.join(QStringLiteral("，")));
    }
    for (const MoodWord &word : moodWords) {
        const QString rows = QStringLiteral("心情「%1」：%2 %3").arg(word.word).arg(word.rows).arg(unit);
        // Score is tested before chosen, since a word with a score is normally chosen as well; a
        // score of 0 means skipped only when chosen is set, and undecided otherwise.
        if (word.score > 0)
            lines.append(rows + QStringLiteral(" → %1 分").arg(word.score));
        else if (word.chosen)
            lines.append(rows + QStringLiteral("，已选择跳过"));
        else
            lines.append(rows + QStringLiteral("，还没有分数，暂不导入"));
    }
    if (!newTagNames.isEmpty())
        lines.append(QStringLiteral("将新建 %1 个标签：%2")
                         .arg(newTagNames.size())
                         .arg(newTagNames.join(QStringLiteral("、"))));
    if (merged > 0)
        lines.append(
            QStringLiteral("有 %1 %2与前面的日期相同，已并入同一天：分数取平均，备注按时间先后相连")
                .arg(merged)
                .arg(unit));
    if (unreadCount > 0)
        lines.append(QStringLiteral("有 %1 %2的部分内容无法读取，已略过，如 %3")
                         .arg(unreadCount)
                         .arg(unit, unread.value(0)));
    if (warnedCount > 0)
        lines.append(QStringLiteral("有 %1 %2含有不成对的引号，已按原样读取，请核对，如 %3")
                         .arg(warnedCount)
                         .arg(unit, warned.value(0)));
    return lines;
}

QString ImportResult::summary() const
{
    if (!ok())
        return error;
    // Kept days are not part of the total: 3 added, 2 replaced and 4 kept read as 5 days imported.
    // One choice applies to the whole import, so replaced and kept are never both above 0.
    return QStringLiteral("已导入 %1 天：新增 %2 天，覆盖 %3 天，保留原有 %4 天，新建 %5 个标签")
        .arg(added + replaced)
        .arg(added)
        .arg(replaced)
        .arg(kept)
        .arg(tagsCreated);
}
