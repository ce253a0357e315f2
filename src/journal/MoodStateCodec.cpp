/*
 * Turns stored JSON into an Envelope and a MoodState back into JSON. Reading first tries
 * readCompact, which scans the entries straight from the bytes and hands the remaining document to
 * readEnvelope; a text it declines is parsed whole by readEnvelope. There readEntries builds the
 * journal, using readParts for entries in the written shape and readEntryGeneral for the rest.
 * Values of an unexpected shape are kept as compact JSON, which appendState writes back in place
 * of the field. String views taken from simdjson point into the parser's buffers, so they must not
 * outlive that parser.
 */
#include "MoodStateCodec.h"

#include "CompactJournalScan.h"
#include "JsonText.h"

#include <cstring>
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

// Positions matter: readParts compares the names in this order and picks the type by index, so 2
// must stay the score and 4 the tag list.
constexpr std::string_view kEntryFields[] = {"id",     "entryDate", "score",    "note",
                                             "tagIds", "createdAt", "updatedAt"};

QByteArrayView view(std::string_view text)
{
    return {text.data(), qsizetype(text.size())};
}

// The values of an entry stored in exactly the shape this program writes, whose date is its key.
bool readParts(dom::object object, std::string_view key, MoodEntry::Parts &parts,
               std::vector<QByteArrayView> &tags)
{
    // Checked first, since it also keeps `at` within the seven names below.
    if (object.size() != 7)
        return false;
    tags.clear();
    int at = 0;
    for (auto [name, value] : object) {
        if (name != kEntryFields[at])
            return false;
        std::string_view text;
        if (at == 2) {
            int64_t score = 0;
            // get returns an error code, so a true result means failure. A score written 7.0 is a
            // double to simdjson and fails here too, which sends the entry to readEntryGeneral,
            // where its text is kept.
            if (value.get_int64().get(score) || score < INT_MIN || score > INT_MAX)
                return false;
            parts.score = int(score);
        } else if (at == 4) {
            dom::array array;
            if (value.get_array().get(array))
                return false;
            for (auto tag : array) {
                if (tag.get_string().get(text))
                    return false;
                tags.push_back(view(text));
            }
        } else {
            if (value.get_string().get(text))
                return false;
            switch (at) {
            case 0: parts.id = view(text); break;
            case 1:
                if (text != key)
                    return false;
                parts.entryDate = view(text);
                break;
            case 3: parts.note = view(text); break;
            case 5: parts.createdAt = view(text); break;
            case 6: parts.updatedAt = view(text); break;
            }
        }
        ++at;
    }
    parts.tagIds = tags;
    return true;
}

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
    // A value that is no object, say null, still becomes an entry: its text is kept, the key
    // stands in as its date and the score is 0.
    if (element.get_object().get(object))
        return MoodEntry::fromOtherShape(compact(element), {}, key, 0, {}, {}, {}, {});
    int at = 0;
    // Stays true only for the seven known fields in order with the right types. Such an entry gets
    // here when its date differs from its key or the key is no date.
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
                // A tag that is no string is left out of the list but survives in the stored text,
                // since regular is now false.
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

MoodJournal readEntries(dom::object entries)
{
    MoodJournal journal;
    journal.reserve(qsizetype(entries.size()));
    QByteArray scratch;
    std::vector<QByteArrayView> tags;
    for (auto [key, value] : entries) {
        dom::object object;
        MoodEntry::Parts parts;
        const qint32 date = dateNumberOf(view(key));
        const bool regular =
            date && !value.get_object().get(object) && readParts(object, key, parts, tags);
        MoodEntry entry =
            regular ? MoodEntry::fromParts(parts, scratch) : readEntryGeneral(qstring(key), value);
        // append refuses a key that is no date as well as one already taken, and leaves the entry
        // unmoved, so it can still be moved into put. For a taken key, put replaces the entry and
        // keeps its first place.
        if (!journal.append(date, std::move(entry)))
            journal.put(qstring(key), std::move(entry)); // a key given twice: the later wins
    }
    return journal;
}

// Reads a whole envelope with simdjson. `states` and `entriesMembers` receive how many "state"
// members the root has and how many "entries" members the state taken has.
Envelope readEnvelope(const QByteArray &text, int *states = nullptr, int *entriesMembers = nullptr)
{
    Envelope envelope;
    dom::parser parser;
    dom::element root;
    // simdjson may read a little past the end of its input. Spare capacity of SIMDJSON_PADDING
    // bytes lets it parse in place; without that, the argument true makes it copy the text to a
    // padded buffer first.
    const bool padded = text.capacity() - text.size() >= qsizetype(SIMDJSON_PADDING);
    const auto parsed = padded ? parser.parse(text.constData(), size_t(text.size()), false)
                               : parser.parse(text.constData(), size_t(text.size()), true);
    if (parsed.get(root)) {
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
        if (key == "state" && states)
            ++*states;
        // The last of several state members wins. It is not read yet, because the version has to
        // be known first.
        if (key == "state")
            state = value;
        else if (key == "version")
            version = value;
    }
    // A missing version, or one that is not a number, is accepted as 0 is; a 1 stops here before
    // the state is looked at. The is_number test is what makes value_unsafe usable.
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
            if (entriesMembers)
                ++*entriesMembers;
            dom::object entries;
            stored.entries.reset();
            stored.entriesVerbatim.reset();
            if (value.get_object().get(entries)) {
                stored.entriesVerbatim = compact(value);
                // An empty journal goes with the kept text, so the field counts as present and
                // readers see no entries.
                stored.entries = MoodJournal();
                continue;
            }
            stored.entries = readEntries(entries);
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
            // One item that is no string, as in ["2024-03-05",1], makes the whole list irregular:
            // its text is kept and the parsed list is emptied.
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

// A file this program wrote starts like this.
constexpr QByteArrayView kCompactStart = R"({"state":{"entries":{)";

// Reads a text this program wrote without parsing its journal twice: the entries are scanned
// from the bytes, and the rest of the document, with the entries left out, is read as usual.
// Nothing when the text is of another form.
std::optional<Envelope> readCompact(const QByteArray &text)
{
    if (!QByteArrayView(text).startsWith(kCompactStart))
        return std::nullopt;
    MoodJournal journal;
    qsizetype at = kCompactStart.size();
    // scan moves `at` past the closing brace of the entries. The UTF-8 of that part is checked
    // here, since the parser does not see it; the parse in readEnvelope checks the rest.
    if (!CompactJournalScan::scan(text, at, journal) ||
        !simdjson::validate_utf8(text.constData(), size_t(at)))
        return std::nullopt;

    QByteArray rest;
    // The padding is reserved so that readEnvelope can parse rest without copying it.
    rest.reserve(kCompactStart.size() + 1 + text.size() - at + qsizetype(SIMDJSON_PADDING));
    // An empty object stands in for the scanned entries:
    // {"state":{"entries":{...},"deletedDates":[]}} with `at` on the comma becomes
    // {"state":{"entries":{},"deletedDates":[]}}.
    rest.append(kCompactStart).append('}').append(QByteArrayView(text).sliced(at));
    int states = 0;
    int entriesMembers = 0;
    Envelope envelope = readEnvelope(rest, &states, &entriesMembers);
    if (envelope.outcome == Outcome::Parsed && (states != 1 || entriesMembers != 1))
        return std::nullopt; // a member given twice: let the general reader sort it out
    if (envelope.outcome == Outcome::Parsed)
        envelope.state.entries = std::move(journal);
    return envelope;
}

} // namespace

namespace MoodStateCodec {

Envelope read(const QByteArray &text)
{
    if (std::optional<Envelope> compact = readCompact(text))
        return std::move(*compact);
    return readEnvelope(text);
}

void appendState(QByteArray &out, const MoodState &state)
{
    const MoodJournal &journal = state.entries;
    const auto entries = journal.entries();
    qsizetype size = out.size() + 64;
    for (const MoodEntry &entry : entries)
        size += entry.json().size() + 14;
    // An estimate to spare regrowth while appending; deleted dates and extras are not counted by
    // size, so out may still grow.
    out.reserve(size);

    // entries goes first because readCompact takes just texts whose state opens with it; a kept
    // text that is no object is left to readEnvelope on the next read.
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
    // Extras hold keys already quoted and values already compact, so they are joined without
    // escaping; quoting them again would change the key.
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
