/*
 * Turns the stored envelope of the journal into its state and writes that state back as JSON.
 * Reading first tries a short path that scans the entries from the bytes and parses only what
 * surrounds them; a text of another form goes through the general member-by-member reader. Values
 * of an unexpected type are mostly kept as compact text beside an empty default, so that the next
 * write can put them back. The writer emits the entries first and in compact form, and the short
 * path depends on that order.
 */
#include "MoodStateCodec.h"

#include "CompactJournalScan.h"
#include "storage/json/JsonCursor.h"
#include "storage/json/JsonText.h"
#include "base/Utf8Text.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstring>
#include <simdjson.h>

namespace {

using MoodStateCodec::Envelope;
using MoodStateCodec::Outcome;

// Listed in the order the entries are written. Field gives the same positions as indexes, and
// EntryReader compares a member's index here with its place in the object, so the two lists must
// change together.
constexpr std::array<QByteArrayView, 7> kEntryFields = {"id",     "entryDate", "score",    "note",
                                                        "tagIds", "createdAt", "updatedAt"};
enum Field { Id, EntryDate, Score, Note, TagIds, CreatedAt, UpdatedAt };

int fieldOf(QByteArrayView name)
{
    for (int i = 0; i < int(kEntryFields.size()); ++i) {
        if (JsonValue::nameIs(name, kEntryFields[size_t(i)]))
            return i;
    }
    return -1;
}

// A string value's text as UTF-8; `plain` is cleared when it is not a string or had to be
// repaired, so that its entry keeps the stored text.
QByteArrayView textOf(QByteArrayView value, QByteArray &scratch, bool &plain)
{
    if (!JsonValue::isString(value)) {
        plain = false;
        return {};
    }
    bool replaced = false;
    const QByteArrayView text =
        JsonValue::decodeString(JsonValue::stringContent(value), scratch, replaced);
    if (replaced)
        plain = false;
    return text;
}

QString stringOf(QByteArrayView value, const QString &fallback = {})
{
    if (!JsonValue::isString(value))
        return fallback;
    // The flag is needed only for the call: a repaired text is returned here like any other.
    QByteArray scratch;
    bool plain = true;
    return textFromUtf8(textOf(value, scratch, plain));
}

// Reads one entry object, the cursor on it. One in exactly the shape this program writes, whose
// date is its key, is built anew; any other keeps its stored text and answers what it can.
class EntryReader
{
public:
    MoodEntry read(JsonCursor &cursor, QByteArrayView key, const QString &keyText)
    {
        // An entry that is not an object still keeps its place: its compact text is stored, its
        // date is taken from the key, its score is 0 and its other fields are empty.
        if (cursor.peek() != '{') {
            const QByteArrayView value = cursor.value();
            return MoodEntry::fromOtherShape(JsonValue::compact(value), {}, keyText, 0, {}, {}, {},
                                             {});
        }
        std::array<QByteArrayView, 7> values{};
        bool plain = true;
        int members = 0;
        const qsizetype begin = cursor.at();
        cursor.enter();
        QByteArrayView name;
        while (cursor.nextMember(name)) {
            const int field = fieldOf(name);
            // The index must equal the number of members read so far. If "score" (index 2) comes
            // second, when one member has been read, the entry is not plain. Together with the
            // count of 7 below, this proves that all the known members are there, in order, with
            // none repeated and none added.
            if (field != members)
                plain = false;
            ++members;
            const QByteArrayView value = cursor.value();
            if (field >= 0)
                values[size_t(field)] = value; // a member given twice: the later counts
        }
        const QByteArrayView text = cursor.textFrom(begin);
        plain = plain && members == 7;

        m_tags.clear();
        m_tagTexts.clear();
        if (values[TagIds].startsWith('[')) {
            JsonCursor tags(values[TagIds]);
            tags.enter();
            while (tags.nextItem()) {
                const QByteArrayView tag = tags.value();
                // A buffer for each tag, because the views in m_tags are used together later.
                // Growing the vector moves the QByteArray objects but not their heap data, so
                // earlier views stay valid.
                m_tagTexts.emplace_back();
                m_tags.push_back(textOf(tag, m_tagTexts.back(), plain));
                // textOf() has already cleared `plain` for such an item; dropping its empty view
                // keeps it out of the tag list, while the stored text still holds it.
                if (!JsonValue::isString(tag))
                    m_tags.pop_back();
            }
        } else {
            plain = false;
        }
        const std::optional<int> plainScore = JsonValue::plainInt(values[Score]);
        if (!plainScore)
            plain = false;

        MoodEntry::Parts parts;
        parts.id = textOf(values[Id], m_texts[Id], plain);
        parts.entryDate = textOf(values[EntryDate], m_texts[EntryDate], plain);
        parts.note = textOf(values[Note], m_texts[Note], plain);
        parts.createdAt = textOf(values[CreatedAt], m_texts[CreatedAt], plain);
        parts.updatedAt = textOf(values[UpdatedAt], m_texts[UpdatedAt], plain);
        // `plain` can still be set only when plainScore has a value, which makes the dereference
        // below valid. The date must also equal the key, or the entry would lose one of the two
        // when built anew.
        if (plain && dateNumberOf(key) && parts.entryDate == key) {
            parts.score = *plainScore;
            parts.tagIds = m_tags;
            return MoodEntry::fromParts(parts, m_scratch);
        }
        QStringList tagIds;
        for (const QByteArrayView tag : m_tags)
            tagIds.append(textFromUtf8(tag));
        // The compact stored text goes along with the fields, so members and values that could not
        // be taken are not lost. A missing date falls back to the key, and a score that is no
        // whole number to 0.
        return MoodEntry::fromOtherShape(
            JsonValue::compact(text), stringOf(values[Id]), stringOf(values[EntryDate], keyText),
            JsonValue::wholeInt(values[Score]).value_or(0), stringOf(values[Note]), tagIds,
            stringOf(values[CreatedAt]), stringOf(values[UpdatedAt]));
    }

private:
    // One buffer per field, because the decoded texts are all in use at once when the entry is
    // built. The reader is shared by all entries of a journal, so an entry's views are good only
    // until the next read().
    std::array<QByteArray, 7> m_texts;
    std::vector<QByteArray> m_tagTexts;
    std::vector<QByteArrayView> m_tags;
    QByteArray m_scratch;
};

// Expects the cursor on the opening brace of the entries object and leaves it after the closing
// one, so the caller can go on with the next member.
MoodJournal readEntries(JsonCursor &cursor)
{
    MoodJournal journal;
    EntryReader reader;
    QByteArray keyScratch;
    QByteArrayView name;
    cursor.enter();
    while (cursor.nextMember(name)) {
        bool replaced = false;
        const QByteArrayView key = JsonValue::decodeString(name, keyScratch, replaced);
        const qint32 date = dateNumberOf(key);
        // For a date key the text is made from its number where needed; only other keys, whose
        // number is 0, carry their own text.
        const QString keyText = date ? QString() : textFromUtf8(key);
        MoodEntry entry = reader.read(cursor, key, date ? dateKeyOf(date) : keyText);
        // append() must leave the entry as it was when it refuses it, since the same object is
        // then passed to put().
        if (!journal.append(date, std::move(entry)))
            journal.put(date ? dateKeyOf(date) : keyText, std::move(entry)); // the later wins
    }
    return journal;
}

// The dates of a list of texts; nothing when the value is anything else.
std::optional<QStringList> readDates(QByteArrayView value)
{
    if (!value.startsWith('['))
        return std::nullopt;
    QStringList dates;
    QByteArray scratch;
    JsonCursor cursor(value);
    cursor.enter();
    while (cursor.nextItem()) {
        const QByteArrayView item = cursor.value();
        // One item that is not a text rejects the whole list, and readState() then keeps the value
        // verbatim. An empty list is still a valid answer, distinct from nothing.
        if (!JsonValue::isString(item))
            return std::nullopt;
        bool replaced = false;
        dates.append(textFromUtf8(
            JsonValue::decodeString(JsonValue::stringContent(item), scratch, replaced)));
    }
    return dates;
}

// The times of an object of date to timestamp; nothing when the value is not an object. A member
// whose value is not a timestamp leaves its date's time unknown.
std::optional<QHash<QString, QString>> readTimes(QByteArrayView value)
{
    if (!value.startsWith('{'))
        return std::nullopt;
    QHash<QString, QString> times;
    QByteArray scratch;
    JsonCursor cursor(value);
    QByteArrayView name;
    cursor.enter();
    while (cursor.nextMember(name)) {
        const QByteArrayView item = cursor.value();
        if (!JsonValue::isString(item))
            continue;
        const QByteArrayView time = JsonValue::stringContent(item);
        if (!isUtcTimestamp(time))
            continue;
        bool replaced = false;
        const QString date = textFromUtf8(JsonValue::decodeString(name, scratch, replaced));
        // Inserting replaces, so of two valid times for one date the later stays; an invalid later
        // one leaves the earlier in place.
        times.insert(date, QString::fromLatin1(time));
    }
    return times;
}

// The sync state as appendAfterEntries writes it; nothing when it is of any other shape.
std::optional<SyncState> readSync(QByteArrayView value)
{
    if (!value.startsWith('{'))
        return std::nullopt;
    SyncState sync;
    bool hasAccount = false;
    bool hasCursor = false;
    QByteArray scratch;
    JsonCursor cursor(value);
    QByteArrayView name;
    cursor.enter();
    while (cursor.nextMember(name)) {
        const QByteArrayView item = cursor.value();
        if (JsonValue::nameIs(name, "account")) {
            if (!JsonValue::isString(item))
                return std::nullopt;
            sync.account = stringOf(item);
            hasAccount = true;
        } else if (JsonValue::nameIs(name, "cursor")) {
            bool ok = false;
            // Parses the raw JSON token, so a quoted number or one with a fraction, such as "5" or
            // 5.0, fails and the whole sync state is given up.
            sync.cursor = item.toLongLong(&ok);
            if (!ok || sync.cursor < 0)
                return std::nullopt;
            hasCursor = true;
        } else if (JsonValue::nameIs(name, "pending")) {
            const std::optional<QStringList> dates = readDates(item);
            if (!dates)
                return std::nullopt;
            for (const QString &date : *dates) {
                // Texts that are not dates have number 0 and are skipped without rejecting the
                // sync state.
                if (const qint32 number = dateNumberOf(QStringView(date)))
                    sync.pending.insert(number);
            }
        } else if (JsonValue::nameIs(name, "refused")) {
            if (!item.startsWith('{'))
                return std::nullopt;
            JsonCursor days(item);
            QByteArrayView day;
            days.enter();
            while (days.nextMember(day)) {
                const QByteArrayView reason = days.value();
                bool replaced = false;
                const qint32 number = dateNumberOf(JsonValue::decodeString(day, scratch, replaced));
                // Here too a bad day or a reason that is not a text drops only that member.
                if (number && JsonValue::isString(reason))
                    sync.refused.insert(number, stringOf(reason));
            }
        }
    }
    // "pending" and "refused" may be absent and then stay empty, but an account and a cursor are
    // required.
    if (!hasAccount || !hasCursor)
        return std::nullopt;
    return sync;
}

// Members this version does not know, in their first place with their last value.
class Extras
{
public:
    // The index starts empty, so the vector passed in must be empty too; members already in it
    // would not be found as duplicates.
    explicit Extras(std::vector<std::pair<QByteArray, QByteArray>> &extras)
        : m_extras(extras)
    { }

    void put(QByteArrayView name, QByteArrayView value)
    {
        bool replaced = false;
        QByteArray key;
        JsonText::appendString(key, JsonValue::decodeString(name, m_scratch, replaced));
        QByteArray compact = JsonValue::compact(value);
        const auto slot = m_index.constFind(key);
        if (slot != m_index.cend()) {
            m_extras[*slot].second = std::move(compact);
            return;
        }
        // Positions are stored rather than pointers, as the vector may reallocate. The size is
        // taken before the append and so is the new element's index.
        m_index.insert(key, m_extras.size());
        m_extras.emplace_back(std::move(key), std::move(compact));
    }

private:
    std::vector<std::pair<QByteArray, QByteArray>> &m_extras;
    QHash<QByteArray, size_t> m_index;
    QByteArray m_scratch;
};

void readState(QByteArrayView value, StoredMoodState &stored, int *entriesMembers)
{
    JsonCursor cursor(value);
    Extras extras(stored.extras);
    QByteArrayView name;
    cursor.enter();
    while (cursor.nextMember(name)) {
        if (JsonValue::nameIs(name, "entries")) {
            if (entriesMembers)
                ++*entriesMembers;
            // Each verbatim copy is cleared before its member is read, so that when a member is
            // given twice nothing of the earlier value outlives the later one.
            stored.entriesVerbatim.reset();
            if (cursor.peek() == '{') {
                // readEntries() moves this same cursor past the object, so value() must not be
                // called for this member as well.
                stored.entries = readEntries(cursor);
                continue;
            }
            stored.entriesVerbatim = JsonValue::compact(cursor.value());
            stored.entries = MoodJournal();
        } else if (JsonValue::nameIs(name, "deletedDates")) {
            const QByteArrayView dates = cursor.value();
            std::optional<QStringList> read = readDates(dates);
            stored.deletedDatesVerbatim.reset();
            if (!read)
                stored.deletedDatesVerbatim = JsonValue::compact(dates);
            stored.deletedDates = read.value_or(QStringList());
        } else if (JsonValue::nameIs(name, "deletedAt")) {
            const QByteArrayView times = cursor.value();
            std::optional<QHash<QString, QString>> read = readTimes(times);
            stored.deletedAtVerbatim.reset();
            if (!read)
                stored.deletedAtVerbatim = JsonValue::compact(times);
            stored.deletedAt = read.value_or(QHash<QString, QString>());
        } else if (JsonValue::nameIs(name, "sync")) {
            // Unlike the members above, a sync value of another shape is not kept as text: the
            // state then has no sync, and the next write leaves the member out.
            stored.sync = readSync(cursor.value());
        } else {
            extras.put(name, cursor.value());
        }
    }
}

// Reads a whole envelope. `states` and `entriesMembers` receive how many "state" members the
// root has and how many "entries" members the state taken has.
Envelope readEnvelope(const QByteArray &text, int *states = nullptr, int *entriesMembers = nullptr)
{
    Envelope envelope;
    // The whole text is checked once up front, because the cursor loops that follow have no way to
    // report broken JSON.
    if (!JsonCursor::isJson(text)) {
        envelope.outcome = Outcome::Invalid;
        return envelope;
    }
    envelope.outcome = Outcome::NoState;
    JsonCursor root(text);
    if (root.peek() != '{')
        return envelope;

    std::optional<QByteArrayView> state;
    std::optional<QByteArrayView> version;
    QByteArrayView name;
    root.enter();
    while (root.nextMember(name)) {
        // State and version are only noted here. The version is written after the state, so the
        // state cannot be read until the loop has seen every member. When one is repeated, the
        // last counts.
        const QByteArrayView value = root.value();
        if (JsonValue::nameIs(name, "state")) {
            state = value;
            if (states)
                ++*states;
        } else if (JsonValue::nameIs(name, "version")) {
            version = value;
        }
    }
    // Only a number other than zero stops the reading; a version that is missing or not a number,
    // such as "1" in quotes, lets the state through.
    if (version && JsonValue::isNumber(*version) && !JsonValue::isZero(*version)) {
        envelope.outcome = Outcome::OtherVersion;
        return envelope;
    }
    if (!state || !state->startsWith('{'))
        return envelope;
    readState(*state, envelope.state, entriesMembers);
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
    // The scan leaves UTF-8 unchecked, so the bytes up to `at` are validated here. The bytes after
    // it go into `rest`, which readEnvelope() checks itself.
    if (!CompactJournalScan::scan(text, at, journal) ||
        !simdjson::validate_utf8(text.constData(), size_t(at)))
        return std::nullopt;

    QByteArray rest;
    // The spare room is for simdjson, which needs readable bytes beyond the end of its input.
    rest.reserve(kCompactStart.size() + 1 + text.size() - at +
                 qsizetype(simdjson::SIMDJSON_PADDING));
    // The scanned entries are replaced by an empty object: the result looks like
    // {"state":{"entries":{},"deletedDates":[]},"version":0}.
    rest.append(kCompactStart).append('}').append(QByteArrayView(text).sliced(at));
    int states = 0;
    int entriesMembers = 0;
    Envelope envelope = readEnvelope(rest, &states, &entriesMembers);
    // The scan read the first "entries" of the first "state", whereas the last one counts when
    // either is repeated, so the scanned journal might be the wrong one.
    if (envelope.outcome == Outcome::Parsed && (states != 1 || entriesMembers != 1))
        return std::nullopt; // a member given twice: let the general reader sort it out
    if (envelope.outcome == Outcome::Parsed)
        envelope.state.entries = std::move(journal);
    // Any other outcome also holds for the full text: the part left out was well-formed, so it
    // cannot have caused it.
    return envelope;
}

constexpr qsizetype kQuotedKeySize = 12; // "YYYY-MM-DD"

// The entries object of a journal whose keys are all dates, `size` bytes, written in place.
void appendDatedEntries(QByteArray &out, const MoodJournal &journal, qsizetype size)
{
    const qsizetype start = out.size();
    // `size` must come from the sum in appendState(), since the writes below go through a bare
    // pointer without bounds checks. Two entries of 100 bytes give 2 + 2 * 114 = 230 bytes, of
    // which 229 are written and the last is trimmed at the end.
    out.resize(start + size);
    char *at = out.data() + start;
    *at++ = '{';
    const auto entries = journal.entries();
    for (qsizetype i = 0; i < journal.size(); ++i) {
        if (i > 0)
            *at++ = ',';
        const qint32 number = journal.keyNumberAt(i);
        // The number holds the date as decimal digits: 20240305 splits into 2024, 3 and 5.
        const int fields[3] = {number / 10000, number / 100 % 100, number % 100};
        *at++ = '"';
        for (int field = 0; field < 3; ++field) {
            if (field > 0)
                *at++ = '-';
            const int width = field == 0 ? 4 : 2;
            // Digits are filled in from the right over the full width, which supplies the leading
            // zeros: 3 becomes "03".
            for (int digit = width - 1, value = fields[field]; digit >= 0; --digit, value /= 10)
                at[digit] = char('0' + value % 10);
            at += width;
        }
        *at++ = '"';
        *at++ = ':';
        const QByteArrayView json = entries[size_t(i)].json();
        std::memcpy(at, json.data(), size_t(json.size()));
        at += json.size();
    }
    *at++ = '}';
    // The size counted a comma for every entry, the first one included.
    out.resize(at - out.constData());
}

} // namespace

namespace MoodStateCodec {

// The mark has to go before the short path is tried, because that path compares the text from its
// very first byte.
Envelope read(const QByteArray &text)
{
    // A journal saved by another editor may begin with a byte-order mark, as the other stores
    // take it: the rest is read as it stands.
    if (text.startsWith("\xEF\xBB\xBF"))
        return read(text.sliced(3));
    if (std::optional<Envelope> compact = readCompact(text))
        return std::move(*compact);
    return readEnvelope(text);
}

void appendState(QByteArray &out, const MoodState &state)
{
    const MoodJournal &journal = state.entries;
    const auto entries = journal.entries();
    // The exact size of the entries when every key is a date: they are then copied in one pass.
    qsizetype entriesSize = 2;
    bool datesOnly = true;
    for (qsizetype i = 0; i < journal.size(); ++i) {
        // Each entry takes its quoted key, a colon, a comma and its own JSON, that is 14 bytes
        // more than the JSON.
        entriesSize += kQuotedKeySize + 2 + entries[size_t(i)].json().size();
        // A key number of 0 marks a key that is not a date; a single one sends the whole journal
        // through the slower loop below.
        datesOnly = datesOnly && journal.keyNumberAt(i) != 0;
    }
    // The 64 bytes are a first allowance for the members after the entries; the buffer grows if
    // they need more.
    out.reserve(out.size() + entriesSize + 64);

    out.append("{\"entries\":");
    // While a verbatim value is set it is written in place of the journal, whatever the journal
    // holds.
    if (state.entriesVerbatim) {
        out.append(*state.entriesVerbatim);
    } else if (datesOnly) {
        appendDatedEntries(out, journal, entriesSize);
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
    appendAfterEntries(out, state);
}

// Starts a state written in pieces: this opening, then appendEntryMembers(), then a closing brace
// added by the caller, then appendAfterEntries().
void appendEntriesOpening(QByteArray &out)
{
    out.append("{\"entries\":{");
}

// Writes neither the braces nor a comma before the first entry; those belong to the caller.
void appendEntryMembers(QByteArray &out, const MoodJournal &journal)
{
    const auto entries = journal.entries();
    for (qsizetype i = 0; i < journal.size(); ++i) {
        if (i > 0)
            out.append(',');
        journal.appendQuotedKey(out, i);
        out.append(':').append(entries[size_t(i)].json());
    }
}

// Begins with a comma, so the entries object must already be closed, and ends by closing the state
// object itself.
void appendAfterEntries(QByteArray &out, const MoodState &state)
{
    out.append(",\"deletedDates\":");
    if (state.deletedDatesVerbatim)
        out.append(*state.deletedDatesVerbatim);
    else
        JsonText::appendStringList(out, state.deletedDates);
    if (state.deletedAtVerbatim) {
        out.append(",\"deletedAt\":").append(*state.deletedAtVerbatim);
    } else if (!state.deletedAt.isEmpty()) {
        // In the queue's order; a time whose date is no longer queued is not written.
        bool first = true;
        for (const QString &date : state.deletedDates) {
            const auto time = state.deletedAt.constFind(date);
            if (time == state.deletedAt.cend())
                continue;
            // The member is opened by the first time found, so when no queued date has a time
            // "deletedAt" is left out altogether.
            out.append(first ? ",\"deletedAt\":{" : ",");
            first = false;
            JsonText::appendString(out, QStringView(date));
            out.append(':');
            JsonText::appendString(out, QStringView(*time));
        }
        if (!first)
            out.append('}');
    }
    if (state.sync) {
        const SyncState &sync = *state.sync;
        out.append(",\"sync\":{\"account\":");
        JsonText::appendString(out, QStringView(sync.account));
        out.append(",\"cursor\":").append(QByteArray::number(sync.cursor));
        out.append(",\"pending\":[");
        QList<qint32> pending(sync.pending.cbegin(), sync.pending.cend());
        // Sorted so that the text does not depend on the order in which the set yields its dates.
        std::sort(pending.begin(), pending.end());
        for (qsizetype i = 0; i < pending.size(); ++i) {
            out.append(i ? ",\"" : "\"");
            appendDateKeyOf(out, pending[i]);
            out.append('"');
        }
        out.append("],\"refused\":{");
        for (auto it = sync.refused.cbegin(); it != sync.refused.cend(); ++it) {
            out.append(it == sync.refused.cbegin() ? "\"" : ",\"");
            appendDateKeyOf(out, it.key());
            out.append("\":");
            JsonText::appendString(out, QStringView(it.value()));
        }
        out.append("}}");
    }
    // Keys were quoted and escaped by Extras::put() and values are compact JSON, so both are
    // appended raw; escaping them again would change them on each save.
    for (const auto &[key, value] : state.extras)
        out.append(',').append(key).append(':').append(value);
    out.append('}');
}

} // namespace MoodStateCodec
