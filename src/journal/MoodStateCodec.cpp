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

bool readString(ondemand::value value, QString &into)
{
    std::string_view text;
    if (value.get_string().get(text))
        return false;
    into = qstring(text);
    return true;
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

bool readEntryFast(ondemand::object object, MoodEntry &entry)
{
    int at = 0;
    for (auto member : object) {
        ondemand::field field;
        std::string_view key;
        if (std::move(member).get(field) || field.unescaped_key().get(key) || at >= 7
            || key != kEntryFields[at])
            return false;
        ondemand::value value = field.value();
        bool ok = false;
        switch (at) {
        case 0: ok = readString(value, entry.id); break;
        case 1: ok = readString(value, entry.entryDate); break;
        case 2: {
            int64_t score = 0;
            ok = !value.get_int64().get(score) && score >= INT_MIN && score <= INT_MAX;
            entry.score = int(score);
            break;
        }
        case 3: ok = readString(value, entry.note); break;
        case 4: ok = readStringList(value, entry.tagIds); break;
        case 5: ok = readString(value, entry.createdAt); break;
        case 6: ok = readString(value, entry.updatedAt); break;
        }
        if (!ok)
            return false;
        ++at;
    }
    return at == 7;
}

bool readEntriesFast(ondemand::value value, MoodJournal &journal)
{
    ondemand::object object;
    if (value.get_object().get(object))
        return false;
    for (auto member : object) {
        ondemand::field field;
        std::string_view key;
        ondemand::object entryObject;
        if (std::move(member).get(field) || field.unescaped_key().get(key)
            || field.value().get_object().get(entryObject))
            return false;
        const QString date = qstring(key);
        if (journal.contains(date))
            return false;
        MoodEntry entry;
        if (!readEntryFast(entryObject, entry))
            return false;
        journal.put(date, std::move(entry));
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

// Reads what it can of an entry; `regular` tells whether writing it back anew gives the same
// members in the same order.
MoodEntry readEntryGeneral(const QString &date, dom::element element, bool &regular)
{
    MoodEntry entry;
    entry.entryDate = date;
    dom::object object;
    if (element.get_object().get(object)) {
        regular = false;
        return entry;
    }
    int at = 0;
    regular = object.size() == 7;
    for (auto [key, value] : object) {
        if (at >= 7 || key != kEntryFields[at])
            regular = false;
        ++at;
        if (key == "score") {
            int64_t score = 0;
            if (value.get_int64().get(score) || score < INT_MIN || score > INT_MAX)
                regular = false;
            else
                entry.score = int(score);
        } else if (key == "tagIds") {
            dom::array tags;
            if (value.get_array().get(tags)) {
                regular = false;
                continue;
            }
            entry.tagIds.clear();
            for (auto tag : tags) {
                std::string_view text;
                if (tag.get_string().get(text))
                    regular = false;
                else
                    entry.tagIds.append(qstring(text));
            }
        } else if (key == "id" || key == "entryDate" || key == "note" || key == "createdAt"
                   || key == "updatedAt") {
            if (!value.is_string())
                regular = false;
        }
    }
    entry.id = stringOr(object, "id");
    entry.entryDate = stringOr(object, "entryDate", date);
    entry.note = stringOr(object, "note");
    entry.createdAt = stringOr(object, "createdAt");
    entry.updatedAt = stringOr(object, "updatedAt");
    return entry;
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
                const QString dateKey = qstring(date);
                bool regular = true;
                MoodEntry entry = readEntryGeneral(dateKey, entryValue, regular);
                if (regular)
                    journal.put(dateKey, std::move(entry));
                else
                    journal.putVerbatim(dateKey, std::move(entry), compact(entryValue));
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

QByteArray writeState(const MoodState &state)
{
    const MoodJournal &journal = state.entries;
    qsizetype size = 64;
    for (qsizetype i = 0; i < journal.size(); ++i)
        size += journal.jsonAt(i).size() + journal.keyAt(i).size() + 4;

    QByteArray out;
    out.reserve(size);
    out.append("{\"entries\":");
    if (state.entriesVerbatim) {
        out.append(*state.entriesVerbatim);
    } else {
        out.append('{');
        for (qsizetype i = 0; i < journal.size(); ++i) {
            if (i > 0)
                out.append(',');
            JsonText::appendString(out, QStringView(journal.keyAt(i)));
            out.append(':').append(journal.jsonAt(i));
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
    return out;
}

} // namespace MoodStateCodec
