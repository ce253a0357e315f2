/*
 * Turns a JSON document into an ImportFile and, when text does not parse, finds the line at fault.
 * The two readers take a tree that is already parsed: isExport tells whether readExport may be
 * used, and readBackup takes any root and reports an error when it holds no list of days. Both
 * walk their list once, pass each item either to days.add or to days.skip with a message giving
 * its place, and close with days.finish, which must come after the last item. syntaxError works on
 * the raw bytes instead and builds no tree.
 */
#include "ImportJson.h"

#include "DateKeys.h"
#include "ImportDays.h"
#include "ImportScores.h"
#include "MoodEntry.h"
#include "PresetTags.h"
#include "base/TrimmedText.h"

#include <QHash>

namespace {

// Order is priority: readBackup takes the first of these members that holds an array, so a "days"
// that is an object is passed over and "entries" is tried next.
const char *const kBackupLists[] = {"days", "entries", "data", "records"};

// A value as it is written in the file, for a message; long ones cut short.
QString shown(const OrderedJson &value)
{
    // Text appears without its JSON quotes; a number, list or object appears as JSON writes it.
    QString text = value.is_string() ? fromJson(value) : QString::fromUtf8(dumpJson(value));
    if (text.size() > 24)
        text = text.left(24) + QStringLiteral("…");
    return text;
}

// Accepts a float that has no fraction, so 7 and 7.0 both give 7, while 7.5, "7" and true give
// nothing.
std::optional<int> wholeNumber(const OrderedJson &value)
{
    // Far outside any scale either way; only the range of int matters here.
    constexpr double kLimit = 1e9;
    double number = 0;
    if (value.is_number_integer())
        number = double(value.get<qint64>());
    else if (value.is_number_float())
        number = value.get<double>();
    else
        return std::nullopt;
    // The range is tested first because converting a double outside qint64's range is undefined;
    // the same limit keeps the final cast to int in range.
    if (number < -kLimit || number > kLimit || number != double(qint64(number)))
        return std::nullopt;
    return int(number);
}

// The pointer leads into `object` itself, so it holds only while that document lives unchanged. A
// member written as null is still found; only a missing one gives nullptr.
const OrderedJson *member(const OrderedJson &object, const char *name)
{
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

QString textOr(const OrderedJson *value)
{
    return value ? fromJson(*value) : QString();
}

// Texts of a text or a list of texts, trimmed, empty ones left out. A list may also hold groups,
// {"type":"Emotions","entries":["joy",…]}, whose entries are the texts (the group's name is
// not one). `unread` is set when some part is none of these.
QStringList textsOf(const OrderedJson *value, bool &unread)
{
    QStringList texts;
    if (!value || value->is_null())
        return texts;
    // Null counts as absent and leaves `unread` alone; a number, boolean, list or object sets it,
    // and the texts around it are still kept.
    const auto take = [&](const OrderedJson &item) {
        if (item.is_null())
            return;
        if (!item.is_string()) {
            unread = true;
            return;
        }
        const QString text = trimmedText(fromJson(item));
        if (!text.isEmpty())
            texts.append(text);
    };
    if (!value->is_array()) {
        take(*value);
        return texts;
    }
    for (const OrderedJson &item : *value) {
        // Groups open one level deep. An object without an "entries" array, or a group inside a
        // group, reaches `take` as an object and so sets `unread`.
        const OrderedJson *entries = item.is_object() ? member(item, "entries") : nullptr;
        if (entries && entries->is_array()) {
            for (const OrderedJson &entry : *entries)
                take(entry);
        } else {
            take(item);
        }
    }
    return texts;
}

// Receiver for nlohmann's sax_parse, which fixes the names and signatures of these methods. Each
// event returns true to let the parse go on and drops its value; parse_error keeps the position
// and returns false to end it. Without an error the position stays 0.
struct SyntaxProbe
{
    using json = nlohmann::json;
    size_t position = 0;
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t &) { return true; }
    bool string(json::string_t &) { return true; }
    bool binary(json::binary_t &) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(json::string_t &) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t at, const std::string &, const nlohmann::detail::exception &)
    {
        position = at;
        return false;
    }
};

} // namespace

bool ImportJson::isExport(const OrderedJson &root)
{
    if (!root.is_object())
        return false;
    const OrderedJson *entries = member(root, "entries");
    if (!entries || !entries->is_array())
        return false;
    // The app name settles it even when the list is empty. With another name or none, the first
    // entry must be an object with "entryDate", so an empty list is then refused.
    const OrderedJson *app = member(root, "app");
    if (app && app->is_string() && app->get_ref<const std::string &>() == "Velto")
        return true;
    return !entries->empty() && entries->front().is_object() &&
           entries->front().contains("entryDate");
}

// Call only when isExport(root) is true: "entries" is dereferenced below without a check.
ImportFile ImportJson::readExport(const OrderedJson &root)
{
    ImportFile file;
    file.format = ImportFormat::AureloExport;
    // Tag id to name. Presets go in first, so a custom tag of the file with the same id replaces
    // the preset's name.
    QHash<QString, QString> names;
    for (const Tag &tag : PRESET_TAGS)
        names.insert(tag.id, tag.name);
    QStringList customNames;
    QStringList customIds;
    if (const OrderedJson *tags = member(root, "customTags"); tags && tags->is_array()) {
        for (const OrderedJson &tag : *tags) {
            if (!tag.is_object())
                continue;
            const QString name = textOr(member(tag, "name"));
            const QString id = textOr(member(tag, "id"));
            if (name.isEmpty() || id.isEmpty())
                continue;
            // Each id is mapped, even when its name was seen before, so entries using either id
            // get their tag. The two lists take a name once, with its first id, and stay parallel
            // index by index.
            names.insert(id, name);
            if (!customNames.contains(name)) {
                customNames.append(name);
                customIds.append(id);
            }
        }
    }

    ImportDays days;
    days.keepOrderOfCreation();
    const OrderedJson &entries = *member(root, "entries");
    for (size_t i = 0; i < entries.size(); ++i) {
        const OrderedJson &entry = entries[i];
        const auto at = [i] { return QStringLiteral("entries 第 %1 项：").arg(i + 1); };
        if (!entry.is_object()) {
            days.skip(at() + QStringLiteral("不是一条记录"));
            continue;
        }
        const OrderedJson *date = member(entry, "entryDate");
        const QDate day = date ? DateKeys::fromKey(fromJson(*date)) : QDate();
        if (!day.isValid()) {
            days.skip(at() + (date ? QStringLiteral("日期「%1」无法识别").arg(shown(*date))
                                   : QStringLiteral("没有日期")));
            continue;
        }
        const OrderedJson *score = member(entry, "score");
        const std::optional<int> value = score ? wholeNumber(*score) : std::nullopt;
        // The range is checked here because wholeNumber lets through whole numbers far outside 1
        // to 10.
        if (!value || *value < 1 || *value > 10) {
            days.skip(at() + (score ? QStringLiteral("分数「%1」不在 1–10 之间").arg(shown(*score))
                                    : QStringLiteral("没有分数")));
            continue;
        }
        QStringList tagNames;
        if (const OrderedJson *ids = member(entry, "tagIds"); ids && ids->is_array()) {
            for (const OrderedJson &id : *ids) {
                // An id that names no tag is left out, as a sync leaves it out.
                const QString name = names.value(fromJson(id));
                // Two ids can carry the same name, so duplicates are looked for by name, not by
                // id.
                if (!name.isEmpty() && !tagNames.contains(name))
                    tagNames.append(name);
            }
        }
        const QString note = textOr(member(entry, "note"));
        if (!ImportDays::noteFits(QStringView(note))) {
            days.skip(at() + ImportDays::noteTooLong());
            continue;
        }
        // A stamp that is missing or not a string becomes an empty byte array and does not cost
        // the entry its place.
        const auto stamp = [&entry](const char *name) {
            const OrderedJson *value = member(entry, name);
            return value && value->is_string() ? fromJson(*value).toUtf8() : QByteArray();
        };
        const QByteArray id = stamp("id");
        const QByteArray created = stamp("createdAt");
        const QByteArray updated = stamp("updatedAt");
        // The day travels as one decimal number: 5 March 2024 becomes 20240000 + 300 + 5 =
        // 20240305.
        days.add(day.year() * 10000 + day.month() * 100 + day.day(), *value, note, tagNames,
                 {id, created, updated});
    }
    days.finish(file);
    // The file's tags are attached only once finish has run and the result is ok.
    if (file.ok()) {
        file.listedTagNames = customNames;
        file.listedTagIds = customIds;
    }
    return file;
}

ImportFile ImportJson::readBackup(const OrderedJson &root, const ImportOptions &options)
{
    ImportFile file;
    file.format = ImportFormat::JsonBackup;
    file.scale = options.scale.value_or(ScoreScale::FiveLevel);
    const ImportScores::Range range =
        ImportScores::rangeOf(file.scale, options.customLow, options.customHigh);
    file.scaleLow = range.low;
    file.scaleHigh = range.high;
    ImportScores::MoodWordTally words(options.moodWordScores);
    const OrderedJson *list = root.is_array() ? &root : nullptr;
    if (!list && root.is_object()) {
        for (const char *name : kBackupLists) {
            const OrderedJson *found = member(root, name);
            if (found && found->is_array()) {
                list = found;
                break;
            }
        }
    }
    if (!list) {
        file.error = QStringLiteral("无法识别的 JSON 文件：找不到日子的列表");
        return file;
    }

    ImportDays days;
    for (size_t i = 0; i < list->size(); ++i) {
        const OrderedJson &item = (*list)[i];
        const auto at = [i] { return QStringLiteral("第 %1 项：").arg(i + 1); };
        if (!item.is_object()) {
            days.skip(at() + QStringLiteral("不是一天的记录"));
            continue;
        }
        const OrderedJson *date = member(item, "date");
        QString dateText;
        // A negative number, a fraction or any other type leaves dateText empty, yet a failure
        // message still shows the value as written.
        if (date && date->is_string())
            dateText = fromJson(*date);
        else if (date && date->is_number_unsigned())
            dateText = QString::number(date->get<quint64>());
        const ImportDates::Read read = ImportDates::read(dateText, 0, options.zone);
        if (!read.date) {
            days.skip(at() + (date ? (read.needsYear ? QStringLiteral("日期「%1」没有年份")
                                                     : QStringLiteral("日期「%1」无法识别"))
                                         .arg(shown(*date))
                                   : QStringLiteral("没有日期")));
            continue;
        }
        const qint32 dateNumber = read.date;
        const OrderedJson *scores = member(item, "scores");
        // The fallbacks go by presence, not by content: "scores": null stops the search, and the
        // day is then skipped for having no score.
        if (!scores)
            scores = member(item, "score");
        if (!scores)
            scores = member(item, "mood");
        int sum = 0;
        int count = 0;
        QString fault;
        // Adds one value to sum and count, or sets `fault`. One bad value in a list drops the
        // whole day rather than shifting its mean; with several, the last message is the one
        // reported.
        const auto take = [&](const OrderedJson &value) {
            std::optional<int> score;
            if (value.is_number()) {
                score = ImportScores::scaled(value.get<double>(), file.scale, range.low,
                                             range.high);
            } else if (value.is_string()) {
                const QString word = fromJson(value);
                // A string is tried as a number first, then as a level word, and only then looked
                // up in the mood words, whose own reason is passed on when they give no score.
                if (const auto number = ImportScores::numberOf(word.trimmed().toUtf8())) {
                    score = ImportScores::scaled(*number, file.scale, range.low, range.high);
                } else if (const auto level = ImportScores::levelOfWord(word)) {
                    score = ImportScores::fromFiveLevel(*level);
                } else {
                    QString why;
                    score = words.scoreOf(word, why);
                    if (!score) {
                        fault = why;
                        return;
                    }
                }
            }
            if (!score) {
                // All three texts go into one arg call, so a "%2" inside the shown value is not
                // taken for a placeholder.
                fault = QStringLiteral("分数「%1」不在 %2–%3 之间")
                            .arg(shown(value), QString::number(range.low),
                                 QString::number(range.high));
                return;
            }
            sum += *score;
            ++count;
        };
        if (scores && scores->is_array()) {
            for (const OrderedJson &value : *scores)
                take(value);
        } else if (scores && !scores->is_null()) {
            take(*scores);
        }
        if (!fault.isEmpty() || count == 0) {
            days.skip(at() + (fault.isEmpty() ? QStringLiteral("没有分数") : fault));
            continue;
        }
        QStringList tagNames;
        bool tagsUnread = false;
        for (const QString &name : textsOf(member(item, "tags"), tagsUnread)) {
            if (!tagNames.contains(name))
                tagNames.append(name);
        }
        bool notesUnread = false;
        const QString notes =
            textsOf(member(item, "notes"), notesUnread).join(QStringLiteral("\n\n"));
        // Unreadable parts of tags or notes give a remark, not a skip; the readable ones stay with
        // the day.
        if (tagsUnread)
            days.note(at() + QStringLiteral("有标签无法读取，已略过"));
        if (notesUnread)
            days.note(at() + QStringLiteral("有备注无法读取，已略过"));
        if (!ImportDays::noteFits(QStringView(notes))) {
            days.skip(at() + ImportDays::noteTooLong());
            continue;
        }
        // Integer mean with halves rounded up: scores 7 and 8 give (30 + 2) / 4 = 8, and 7, 7, 8
        // give (44 + 3) / 6 = 7. The check above guarantees that count is not zero.
        const int score = (2 * sum + count) / (2 * count);
        days.add(dateNumber, score, notes, tagNames);
        // Set only past every skip, so a file from which no day was added does not claim the
        // table.
        file.usedScoreTable = file.scale == ScoreScale::FiveLevel;
    }
    days.finish(file);
    file.moodWords = words.words();
    return file;
}

QString ImportJson::syntaxError(QByteArrayView text)
{
    SyntaxProbe probe;
    nlohmann::json::sax_parse(text.begin(), text.end(), &probe);
    const auto line = text.first(qMin(qsizetype(probe.position), text.size())).count('\n') + 1;
    return QStringLiteral("第 %1 行：不是有效的 JSON").arg(line);
}
