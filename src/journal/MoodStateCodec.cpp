#include "MoodStateCodec.h"

#include "JsonText.h"

#include <simdjson.h>

#include <string_view>

using namespace simdjson;

namespace {

using MoodStateCodec::Envelope;
using MoodStateCodec::Outcome;

QString qstring(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QByteArray quotedKey(std::string_view utf8)
{
    QByteArray out;
    JsonText::appendString(out, QByteArrayView(utf8.data(), qsizetype(utf8.size())));
    return out;
}

// Keeps the first position of a member and the last value, as JSON readers do with duplicates.
void putExtra(std::vector<std::pair<QByteArray, QByteArray>> &extras, QByteArray key,
              QByteArray value)
{
    for (auto &[existing, existingValue] : extras) {
        if (existing == key) {
            existingValue = std::move(value);
            return;
        }
    }
    extras.emplace_back(std::move(key), std::move(value));
}

// ---- The fast path: the shape this program writes, walked once on demand. ----------------------
// It gives up (returns false) at the first thing it does not expect; the general path then reads
// the same text.

constexpr std::string_view kEntryFields[] = {"id",     "entryDate", "score",    "note",
                                             "tagIds", "createdAt", "updatedAt"};

QByteArrayView view(std::string_view text)
{
    return {text.data(), qsizetype(text.size())};
}

bool readStringList(ondemand::value value, QStringList &into)
{
    ondemand::array array;
    if (value.get_array().get(array))
        return false;
    for (auto item : array) {
        std::string_view text;
        if (item.get_string().get(text))
            return false;
        into.append(qstring(text));
    }
    return true;
}

// Reads one entry of exactly the stored shape, whose entryDate is its key.
bool readEntryFast(ondemand::object object, std::string_view key, MoodEntry::Builder &entry)
{
    int at = 0;
    for (auto member : object) {
        ondemand::field field;
        std::string_view name;
        if (std::move(member).get(field) || field.unescaped_key().get(name) || at >= 7
            || name != kEntryFields[at])
            return false;
        ondemand::value value = field.value();
        std::string_view text;
        if (at == 2) {
            int64_t score = 0;
            if (value.get_int64().get(score) || score < INT_MIN || score > INT_MAX)
                return false;
            entry.score(int(score));
        } else if (at == 4) {
            ondemand::array tags;
            if (value.get_array().get(tags))
                return false;
            entry.beginTags();
            for (auto tag : tags) {
                if (tag.get_string().get(text))
                    return false;
                entry.tag(view(text));
            }
            entry.endTags();
        } else {
            if (value.get_string().get(text))
                return false;
            switch (at) {
            case 0: entry.id(view(text)); break;
            case 1:
                if (text != key)
                    return false;
                entry.entryDate(view(text));
                break;
            case 3: entry.note(view(text)); break;
            case 5: entry.createdAt(view(text)); break;
            case 6: entry.updatedAt(view(text)); break;
            }
        }
        ++at;
    }
    return at == 7;
}

bool readEntriesFast(ondemand::value value, MoodJournal &journal)
{
    ondemand::object object;
    if (value.get_object().get(object))
        return false;
    QByteArray scratch;
    scratch.reserve(4096);
    for (auto member : object) {
        ondemand::field field;
        std::string_view key;
        ondemand::object entryObject;
        if (std::move(member).get(field) || field.unescaped_key().get(key)
            || field.value().get_object().get(entryObject))
            return false;
        // The key must outlive the entry's own strings in the parser's buffer.
        const qint32 date = dateNumberOf(view(key));
        MoodEntry::Builder entry(scratch);
        if (!date || !readEntryFast(entryObject, key, entry)
            || !journal.append(date, entry.finish()))
            return false;
    }
    return true;
}

bool readStateFast(ondemand::value value, StoredMoodState &state)
{
    ondemand::object object;
    if (value.get_object().get(object))
        return false;
    for (auto member : object) {
        ondemand::field field;
        std::string_view key;
        if (std::move(member).get(field) || field.unescaped_key().get(key))
            return false;
        if (key == "entries" && !state.entries) {
            MoodJournal journal;
            if (!readEntriesFast(field.value(), journal))
                return false;
            state.entries = std::move(journal);
        } else if (key == "deletedDates" && !state.deletedDates) {
            QStringList dates;
            if (!readStringList(field.value(), dates))
                return false;
            state.deletedDates = std::move(dates);
        } else {
            return false;
        }
    }
    return true;
}

std::optional<Envelope> readFast(const padded_string &text)
{
    ondemand::parser parser;
    ondemand::document doc;
    ondemand::object root;
    if (parser.iterate(text).get(doc) || doc.get_object().get(root))
        return std::nullopt;
    Envelope envelope;
    bool sawState = false;
    bool sawVersion = false;
    double version = 0;
    for (auto member : root) {
        ondemand::field field;
        std::string_view key;
        if (std::move(member).get(field) || field.unescaped_key().get(key))
            return std::nullopt;
        if (key == "state" && !sawState) {
            if (!readStateFast(field.value(), envelope.state))
                return std::nullopt;
            sawState = true;
        } else if (key == "version" && !sawVersion) {
            if (field.value().get_double().get(version))
                return std::nullopt;
            sawVersion = true;
        } else {
            return std::nullopt;
        }
    }
    // Anything after the root object makes the text invalid; the general path says so.
    const char *trailing = nullptr;
    if (!doc.current_location().get(trailing) || !sawState)
        return std::nullopt;
    envelope.outcome = (sawVersion && version != 0.0) ? Outcome::OtherVersion : Outcome::Parsed;
    return envelope;
}

// ---- The general path: any valid JSON, read whole. ----------------------------------------------

QByteArray compact(dom::element element)
{
    const std::string text = simdjson::minify(element);
    return QByteArray(text.data(), qsizetype(text.size()));
}

QString stringOr(dom::object object, std::string_view name, const QString &fallback = {})
{
    std::string_view text;
    return object[name].get_string().get(text) ? fallback : qstring(text);
}

// Reads what it can of an entry. One of exactly the stored shape is built anew; any other is
// kept with its stored text.
MoodEntry readEntryGeneral(const QString &key, dom::element element)
{
    dom::object object;
    if (element.get_object().get(object))
        return MoodEntry::fromOtherShape(compact(element), {}, key, 0, {}, {}, {}, {});
    int at = 0;
    bool regular = object.size() == 7;
    int score = 0;
    QStringList tagIds;
    for (auto [name, value] : object) {
        if (at >= 7 || name != kEntryFields[at])
            regular = false;
        ++at;
        if (name == "score") {
            int64_t number = 0;
            if (value.get_int64().get(number) || number < INT_MIN || number > INT_MAX)
                regular = false;
            else
                score = int(number);
        } else if (name == "tagIds") {
            dom::array tags;
            if (value.get_array().get(tags)) {
                regular = false;
                continue;
            }
            tagIds.clear();
            for (auto tag : tags) {
                std::string_view text;
                if (tag.get_string().get(text))
                    regular = false;
                else
                    tagIds.append(qstring(text));
            }
        } else if (!value.is_string()) {
            regular = false;
        }
    }
    const QString id = stringOr(object, "id");
    const QString entryDate = stringOr(object, "entryDate", key);
    const QString note = stringOr(object, "note");
    const QString createdAt = stringOr(object, "createdAt");
    const QString updatedAt = stringOr(object, "updatedAt");
    if (regular)
        return MoodEntry(id, entryDate, score, note, tagIds, createdAt, updatedAt);
    return MoodEntry::fromOtherShape(compact(element), id, entryDate, score, note, tagIds,
                                     createdAt, updatedAt);
}

Envelope readGeneral(const padded_string &text)
{
    Envelope envelope;
    dom::parser parser;
    dom::element root;
    if (parser.parse(text).get(root)) {
        envelope.outcome = Outcome::Invalid;
        return envelope;
    }
    dom::object rootObject;
    envelope.outcome = Outcome::NoState;
    if (root.get_object().get(rootObject))
        return envelope;

    std::optional<dom::element> state;
    std::optional<dom::element> version;
    for (auto [key, value] : rootObject) {
        if (key == "state")
            state = value;
        else if (key == "version")
            version = value;
    }
    if (version && version->is_number() && version->get_double().value_unsafe() != 0.0) {
        envelope.outcome = Outcome::OtherVersion;
        return envelope;
    }
    dom::object stateObject;
    if (!state || state->get_object().get(stateObject))
        return envelope;

    StoredMoodState &stored = envelope.state;
    for (auto [key, value] : stateObject) {
        if (key == "entries") {
            dom::object entries;
            stored.entries.reset();
            stored.entriesVerbatim.reset();
            if (value.get_object().get(entries)) {
                stored.entriesVerbatim = compact(value);
                stored.entries = MoodJournal();
                continue;
            }
            MoodJournal journal;
            for (auto [date, entryValue] : entries) {
                const QString key = qstring(date);
                journal.put(key, readEntryGeneral(key, entryValue));
            }
            stored.entries = std::move(journal);
        } else if (key == "deletedDates") {
            stored.deletedDates.reset();
            stored.deletedDatesVerbatim.reset();
            QStringList dates;
            dom::array array;
            bool regular = !value.get_array().get(array);
            if (regular) {
                for (auto item : array) {
                    std::string_view date;
                    if (item.get_string().get(date))
                        regular = false;
                    else
                        dates.append(qstring(date));
                }
            }
            if (!regular) {
                stored.deletedDatesVerbatim = compact(value);
                dates.clear();
            }
            stored.deletedDates = std::move(dates);
        } else {
            putExtra(stored.extras, quotedKey(key), compact(value));
        }
    }
    envelope.outcome = Outcome::Parsed;
    return envelope;
}

} // namespace

namespace MoodStateCodec {

Envelope read(QByteArrayView text)
{
    const padded_string padded(text.data(), size_t(text.size()));
    if (auto fast = readFast(padded))
        return std::move(*fast);
    return readGeneral(padded);
}

void appendState(QByteArray &out, const MoodState &state)
{
    const MoodJournal &journal = state.entries;
    const auto entries = journal.entries();
    qsizetype size = out.size() + 64;
    for (const MoodEntry &entry : entries)
        size += entry.json().size() + 14;
    out.reserve(size);

    out.append("{\"entries\":");
    if (state.entriesVerbatim) {
        out.append(*state.entriesVerbatim);
    } else {
        out.append('{');
        for (qsizetype i = 0; i < journal.size(); ++i) {
            if (i > 0)
                out.append(',');
            journal.appendQuotedKey(out, i);
            out.append(':').append(entries[size_t(i)].json());
        }
        out.append('}');
    }
    out.append(",\"deletedDates\":");
    if (state.deletedDatesVerbatim)
        out.append(*state.deletedDatesVerbatim);
    else
        JsonText::appendStringList(out, state.deletedDates);
    for (const auto &[key, value] : state.extras)
        out.append(',').append(key).append(':').append(value);
    out.append('}');
}

QByteArray writeState(const MoodState &state)
{
    QByteArray out;
    appendState(out, state);
    return out;
}

} // namespace MoodStateCodec
