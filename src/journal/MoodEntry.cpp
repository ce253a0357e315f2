/*
 * Keeps a journal entry as its JSON text and reads the members back out of that text on demand, so
 * an entry costs one buffer reference and a few numbers instead of six strings. The text is
 * written in a fixed member order, either by Builder or by writeText, and the byte offset of each
 * value's opening quote or bracket goes into a Layout as it is written. The getters decode from
 * those offsets and scan for nothing. Text in any other form has no usable offsets, so such an
 * entry carries its values already decoded in m_other, and every reader of a string member or the
 * tags tests that first. The free functions at the end turn date keys into comparable numbers and
 * back, and check timestamps.
 */
#include "MoodEntry.h"

#include "base/Utf8Text.h"
#include "storage/json/JsonText.h"

#include <QDate>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

// The decoded values of an entry whose stored text is not in the form written here. Score and date
// are missing because the layout holds them for both kinds of entry.
struct MoodEntry::OtherShape
{
    QString id;
    QString entryDate;
    QString note;
    QStringList tagIds;
    QString createdAt;
    QString updatedAt;
};

namespace {

// The opening quote of the id always sits here because the id is the first member, so the layout
// needs no offset for it.
constexpr quint32 kIdAt = 6; // {"id":

// Reads the JSON string that starts at `at` (its opening quote) in text this program wrote;
// `end` receives the position after the closing quote.
QByteArray decodeString(QByteArrayView json, qsizetype at, qsizetype *end = nullptr)
{
    const char *data = json.data();
    qsizetype i = at + 1;
    const qsizetype start = i;
    bool escaped = false;
    // A backslash takes the character after it along, so an escaped quote does not end the string.
    while (i < json.size() && data[i] != '"') {
        if (data[i] == '\\') {
            escaped = true;
            ++i;
        }
        ++i;
    }
    if (end)
        *end = i + 1;
    // Without escapes the bytes between the quotes are already the value, and one copy is enough.
    if (!escaped)
        return QByteArray(data + start, i - start);

    // Each escape is longer than what it stands for, so the raw length is enough room for the
    // result.
    QByteArray out;
    out.reserve(i - start);
    for (qsizetype j = start; j < i; ++j) {
        if (data[j] != '\\') {
            out.append(data[j]);
            continue;
        }
        const char c = data[++j];
        switch (c) {
        case 'b': out.append('\b'); break;
        case 'f': out.append('\f'); break;
        case 'n': out.append('\n'); break;
        case 'r': out.append('\r'); break;
        case 't': out.append('\t'); break;
        case 'u': {
            // The writer escapes only control characters this way.
            int code = 0;
            for (int k = 1; k <= 4 && j + k < i; ++k)
                code = code * 16 + std::max(0, JsonText::hexDigitValue(data[j + k]));
            out.append(QString(QChar(code)).toUtf8());
            // Moves to the last hex digit; the loop's own increment then steps past it.
            j += 4;
            break;
        }
        // A quote, a backslash or a slash stands for itself once the backslash before it is
        // dropped.
        default: out.append(c); break;
        }
    }
    return out;
}

} // namespace

// Writes the values out as text straight away, so an entry built from strings is the same kind as
// one read from the journal. The builder calls must keep this order, which is the member order of
// the text.
MoodEntry::MoodEntry(const QString &id, const QString &entryDate, int score, const QString &note,
                     const QStringList &tagIds, const QString &createdAt, const QString &updatedAt)
{
    QByteArray scratch;
    Builder builder(scratch);
    builder.id(id.toUtf8());
    builder.entryDate(entryDate.toUtf8());
    builder.score(score);
    builder.note(note.toUtf8());
    builder.beginTags();
    for (const QString &tag : tagIds)
        builder.tag(tag.toUtf8());
    builder.endTags();
    builder.createdAt(createdAt.toUtf8());
    builder.updatedAt(updatedAt.toUtf8());
    *this = builder.finish();
}

// Keeps the stored text untouched, so json() still gives what was read, and puts the decoded
// values beside it. The offsets of the layout stay unset here and must not be used; m_other being
// set is what keeps the getters away from them.
MoodEntry MoodEntry::fromOtherShape(QByteArray storedJson, const QString &id,
                                    const QString &entryDate, int score, const QString &note,
                                    const QStringList &tagIds, const QString &createdAt,
                                    const QString &updatedAt)
{
    MoodEntry entry;
    const auto size = storedJson.size();
    entry.setText(std::move(storedJson), 0, size);
    entry.m_layout.score = score;
    entry.m_layout.date = dateNumberOf(QStringView(entryDate));
    // Shared and const: copies of the entry point at the same values, and none of them can change
    // them for the others.
    entry.m_other = std::make_shared<const OtherShape>(
        OtherShape{id, entryDate, note, tagIds, createdAt, updatedAt});
    return entry;
}

// The one place that fixes the order of the builder calls for a whole entry, used both for a
// single entry and for appending to a larger buffer.
void MoodEntry::Builder::parts(const Parts &parts)
{
    id(parts.id);
    entryDate(parts.entryDate);
    score(parts.score);
    note(parts.note);
    beginTags();
    for (const QByteArrayView tagId : parts.tagIds)
        tag(tagId);
    endTags();
    createdAt(parts.createdAt);
    updatedAt(parts.updatedAt);
}

// `scratch` is overwritten. Passing the same one for many entries lets its memory be reused, while
// each result gets a copy of its own.
MoodEntry MoodEntry::fromParts(const Parts &parts, QByteArray &scratch)
{
    Builder builder(scratch);
    builder.parts(parts);
    return builder.finish();
}

// Adds the entry's text to what `out` already holds and returns only the layout. finish() is not
// called, so no separate copy of the text is made; shareText can later join the layout to the
// place in the buffer.
MoodEntry::Layout MoodEntry::appendText(QByteArray &out, const Parts &parts)
{
    Builder builder(out, Builder::Appending{});
    builder.parts(parts);
    return builder.m_entry.m_layout;
}

namespace {

// N counts the terminating zero of the literal, which must not reach the JSON, hence N - 1.
template <qsizetype N> char *writeLiteral(char *out, const char (&text)[N])
{
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}

char *writeScore(char *out, int score)
{
    // Enough for the longest int, -2147483648, which takes 11 characters.
    char digits[12];
    char *at = std::end(digits);
    // Widened before the sign is turned, since the smallest int has no positive counterpart in 32
    // bits.
    auto value = score < 0 ? -qint64(score) : qint64(score);
    // Digits come out last first, so they are filled in from the end: -35 puts down 5, then 3,
    // then the sign. Testing after the first digit makes a score of 0 write "0" and not nothing.
    do {
        *--at = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (score < 0)
        *--at = '-';
    const auto size = std::end(digits) - at;
    std::memcpy(out, at, size_t(size));
    return out + size;
}

// `text` between quotes as it stands: it is already in the form the journal writes.
char *writeQuoted(char *out, QByteArrayView text)
{
    *out++ = '"';
    // An empty view may have a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.isEmpty())
        std::memcpy(out, text.data(), size_t(text.size()));
    out += text.size();
    *out++ = '"';
    return out;
}

} // namespace

// An upper bound for what writeText puts down for the same parts. writeText checks no limits, so
// its caller needs at least this much room. A member added there has to be counted here too.
qsizetype MoodEntry::maxTextSize(const Parts &parts)
{
    // The fixed text comes to 75 bytes and the longest score to 11, so 86 of these can be used.
    constexpr qsizetype kNames = 96; // the member names, punctuation and the score
    qsizetype size =
        kNames + JsonText::maxStringSize(parts.id.size()) +
        JsonText::maxStringSize(parts.entryDate.size()) +
        (parts.noteIsJson ? 2 + parts.note.size() : JsonText::maxStringSize(parts.note.size())) +
        JsonText::maxStringSize(parts.createdAt.size()) +
        JsonText::maxStringSize(parts.updatedAt.size());
    // The extra byte is the comma between tags.
    for (const QByteArrayView tag : parts.tagIds)
        size += 1 + JsonText::maxStringSize(tag.size());
    return size;
}

// Writes the same text as Builder, but through a bare pointer into memory the caller has sized
// with maxTextSize. Returns the position after the closing brace and fills `layout` with offsets
// counted from the entry's own start, so they hold wherever the text lies in a larger buffer.
char *MoodEntry::writeText(char *out, const Parts &parts, Layout &layout)
{
    // With ownForms the id, date and times are copied without looking for characters to escape, so
    // the caller must know that they contain none. Tags are escaped in either case.
    const auto writeString = [&parts](char *at, QByteArrayView text) {
        return parts.ownForms ? writeQuoted(at, text) : JsonText::writeString(at, text);
    };
    char *const start = out;
    const auto at = [start](const char *where) { return quint32(where - start); };
    out = writeLiteral(out, "{\"id\":");
    out = writeString(out, parts.id);
    out = writeLiteral(out, ",\"entryDate\":");
    // Taken after the name and before the value, so it points at the opening quote: with the id
    // "a" it is 6 + 3 + 13 = 22.
    layout.entryDateAt = at(out);
    out = writeString(out, parts.entryDate);
    layout.date = dateNumberOf(parts.entryDate);
    out = writeLiteral(out, ",\"score\":");
    out = writeScore(out, parts.score);
    layout.score = parts.score;
    out = writeLiteral(out, ",\"note\":");
    layout.noteAt = at(out);
    // A note that is already JSON is copied with its escapes; escaping it again would double the
    // backslashes.
    out = parts.noteIsJson ? writeQuoted(out, parts.note) : JsonText::writeString(out, parts.note);
    out = writeLiteral(out, ",\"tagIds\":");
    layout.tagsAt = at(out);
    *out++ = '[';
    bool first = true;
    for (const QByteArrayView tag : parts.tagIds) {
        if (!std::exchange(first, false))
            *out++ = ',';
        out = JsonText::writeString(out, tag);
    }
    *out++ = ']';
    out = writeLiteral(out, ",\"createdAt\":");
    layout.createdAt = at(out);
    out = writeString(out, parts.createdAt);
    out = writeLiteral(out, ",\"updatedAt\":");
    layout.updatedAt = at(out);
    out = writeString(out, parts.updatedAt);
    *out++ = '}';
    return out;
}

// Makes an entry out of a stretch of a larger text without copying it. QByteArray shares its data,
// so many entries can refer to one buffer, and it stays in memory until the last of them is gone.
// `layout` must be the one made when exactly this stretch was written.
MoodEntry MoodEntry::shareText(const QByteArray &text, qsizetype begin, qsizetype size,
                               const Layout &layout)
{
    MoodEntry entry;
    entry.setText(text, begin, size);
    entry.m_layout = layout;
    return entry;
}

// Position and size are kept in 32 bits, so the buffer has to stay below 4 GiB.
void MoodEntry::setText(QByteArray text, qsizetype begin, qsizetype size)
{
    m_text = std::move(text);
    m_begin = quint32(begin);
    m_size = quint32(size);
}

QString MoodEntry::textAt(quint32 offset) const
{
    // An entry without text, such as a default one, has no quote to read at any offset; its
    // members read as empty.
    if (m_size == 0)
        return {};
    return textFromUtf8(decodeString(json(), offset));
}

QString MoodEntry::id() const
{
    return m_other ? m_other->id : textAt(kIdAt);
}

QString MoodEntry::entryDate() const
{
    return m_other ? m_other->entryDate : textAt(m_layout.entryDateAt);
}

QString MoodEntry::note() const
{
    return m_other ? m_other->note : textAt(m_layout.noteAt);
}

QString MoodEntry::createdAt() const
{
    return m_other ? m_other->createdAt : textAt(m_layout.createdAt);
}

QString MoodEntry::updatedAt() const
{
    return m_other ? m_other->updatedAt : textAt(m_layout.updatedAt);
}

// Copies the note with its quotes and escapes as they stand in the text, which saves decoding and
// escaping it again. Only an entry without such text takes the longer way through note().
void MoodEntry::appendQuotedNote(QByteArray &out) const
{
    if (m_other || m_size == 0) {
        JsonText::appendString(out, QStringView(note()));
        return;
    }
    // The text is this program's own writing: the note ends at the first quote not escaped.
    const QByteArrayView text = json();
    qsizetype end = m_layout.noteAt + 1;
    // An escape is passed as a pair. For a\"b the positions after the opening quote go 1, 2, 4, 5:
    // the quote at 3 is skipped and the one at 5 ends the note.
    while (end < text.size() && text[end] != '"')
        end += text[end] == '\\' ? 2 : 1;
    out.append(text.sliced(m_layout.noteAt, std::min(end + 1, text.size()) - m_layout.noteAt));
}

// Appends the time in quotes only when it has the exact UTC form; otherwise returns false and
// leaves `out` as it was, so the caller can deal with it another way.
bool MoodEntry::appendQuotedUpdatedAt(QByteArray &out) const
{
    constexpr qsizetype kLength = 24;
    if (m_other || m_size == 0) {
        const QString time = updatedAt();
        if (!isUtcTimestamp(QStringView(time)))
            return false;
        JsonText::appendString(out, QStringView(time));
        return true;
    }
    // A timestamp needs no escapes: in this program's text it is the 24 bytes between quotes.
    const QByteArrayView text = json();
    const qsizetype at = m_layout.updatedAt;
    // The length test comes first because the two reads after it rely on it. Finding the closing
    // quote exactly 25 bytes on rules out a shorter or longer value.
    if (at + kLength + 2 > text.size() || text[at] != '"' || text[at + kLength + 1] != '"')
        return false;
    const QByteArrayView quoted = text.sliced(at, kLength + 2);
    if (!isUtcTimestamp(quoted.sliced(1, kLength)))
        return false;
    out.append(quoted);
    return true;
}

QStringList MoodEntry::tagIds() const
{
    if (m_other)
        return m_other->tagIds;
    QStringList tags;
    forEachTagId([&](QByteArrayView tag) { tags.append(textFromUtf8(tag)); });
    return tags;
}

// Calls `visit` once for each tag in stored order, passing `context` through. The view is good
// only during the call, since it may point into a temporary; a visitor that keeps the tag must
// copy it.
void MoodEntry::visitTags(void (*visit)(void *, QByteArrayView), void *context) const
{
    if (m_other) {
        for (const QString &tag : m_other->tagIds)
            visit(context, QByteArrayView(tag.toUtf8()));
        return;
    }
    if (m_size == 0)
        return;
    const QByteArrayView json = this->json();
    qsizetype at = m_layout.tagsAt + 1; // after '['
    // After the last tag `at` stands on the closing bracket, which ends the loop; an empty list
    // ends it at once.
    while (at < json.size() && json[at] == '"') {
        qsizetype end = 0;
        // This may be an escaped quote inside the tag, but then the backslash before it lies in
        // `raw`, and the branch below finds the real end through decodeString.
        const qsizetype close = json.indexOf('"', at + 1);
        const QByteArrayView raw = json.sliced(at + 1, close - at - 1);
        if (!raw.contains('\\')) {
            visit(context, raw);
            end = close + 1;
        } else {
            const QByteArray decoded = decodeString(json, at, &end);
            visit(context, decoded);
        }
        at = end < json.size() && json[end] == ',' ? end + 1 : end;
    }
}

// Compares the bytes of the text, not the values: the same values with another member order or
// spacing count as different.
bool MoodEntry::operator==(const MoodEntry &other) const
{
    return json() == other.json();
}

// Starts over in the scratch buffer, discarding what the last entry left there.
MoodEntry::Builder::Builder(QByteArray &scratch)
    : m_out(scratch)
{
    m_out.truncate(0);
}

// Keeps what `out` holds and remembers its length as the start of this entry.
MoodEntry::Builder::Builder(QByteArray &out, Appending)
    : m_out(out)
    , m_base(out.size())
{ }

// Has to be the first call: it opens the object, and kIdAt counts on the id being in front.
void MoodEntry::Builder::id(QByteArrayView utf8)
{
    m_out.append("{\"id\":");
    JsonText::appendString(m_out, utf8);
}

void MoodEntry::Builder::entryDate(QByteArrayView utf8)
{
    m_out.append(",\"entryDate\":");
    m_entry.m_layout.entryDateAt = offset();
    JsonText::appendString(m_out, utf8);
    m_entry.m_layout.date = dateNumberOf(utf8);
}

void MoodEntry::Builder::score(int score)
{
    m_out.append(",\"score\":");
    char digits[12];
    m_out.append(digits, writeScore(digits, score) - digits);
    m_entry.m_layout.score = score;
}

void MoodEntry::Builder::note(QByteArrayView utf8)
{
    m_out.append(",\"note\":");
    m_entry.m_layout.noteAt = offset();
    JsonText::appendString(m_out, utf8);
}

void MoodEntry::Builder::beginTags()
{
    m_out.append(",\"tagIds\":");
    m_entry.m_layout.tagsAt = offset();
    m_out.append('[');
}

// The comma goes before every tag but the first. The flag is not reset, so a builder serves one
// entry only.
void MoodEntry::Builder::tag(QByteArrayView utf8)
{
    if (!std::exchange(m_firstTag, false))
        m_out.append(',');
    JsonText::appendString(m_out, utf8);
}

void MoodEntry::Builder::endTags()
{
    m_out.append(']');
}

void MoodEntry::Builder::createdAt(QByteArrayView utf8)
{
    m_out.append(",\"createdAt\":");
    m_entry.m_layout.createdAt = offset();
    JsonText::appendString(m_out, utf8);
}

// Has to be the last call, as it also closes the object.
void MoodEntry::Builder::updatedAt(QByteArrayView utf8)
{
    m_out.append(",\"updatedAt\":");
    m_entry.m_layout.updatedAt = offset();
    JsonText::appendString(m_out, utf8);
    m_out.append('}');
}

// Copies the buffer from its first byte, so this belongs to a builder on a scratch buffer, not to
// an appending one. The copy leaves the scratch free for the next entry. The entry is moved out,
// and the builder is used up.
MoodEntry MoodEntry::Builder::finish()
{
    m_entry.setText(QByteArray(m_out.constData(), m_out.size()), 0, m_out.size());
    return std::move(m_entry);
}

// Turns "2024-03-15" into 20240315, so that comparing numbers compares dates. Anything not of that
// shape gives 0. Only the shape is checked, not the calendar: "2024-13-40" gives 20241340.
qint32 dateNumberOf(QByteArrayView key)
{
    if (key.size() != 10 || key[4] != '-' || key[7] != '-')
        return 0;
    qint32 number = 0;
    for (qsizetype i = 0; i < 10; ++i) {
        if (i == 4 || i == 7)
            continue;
        const char c = key[i];
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

qint32 dateNumberOf(QStringView key)
{
    if (key.size() != 10)
        return 0;
    char latin[10];
    for (qsizetype i = 0; i < 10; ++i) {
        const char16_t c = key[i].unicode();
        // Characters beyond ASCII become '?', which fails the digit and dash tests. Cutting them
        // down to a byte could turn a foreign character into a digit.
        latin[i] = c < 0x80 ? char(c) : '?';
    }
    return dateNumberOf(QByteArrayView(latin, 10));
}

// True only for the exact 24-character form with a real calendar date and a time up to 23:59:59;
// the milliseconds can be anything. "2024-02-30T10:00:00.000Z" has the right shape but fails on
// the date.
bool isUtcTimestamp(QByteArrayView text)
{
    static constexpr char kShape[] = "0000-00-00T00:00:00.000Z";
    if (text.size() != qsizetype(sizeof(kShape) - 1))
        return false;
    int numbers[7] = {};
    int field = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (kShape[i] != '0') {
            if (c != kShape[i])
                return false;
            // Each separator starts the next number. The final Z moves `field` past the array, but
            // no digit follows it.
            ++field;
            continue;
        }
        if (c < '0' || c > '9')
            return false;
        numbers[field] = numbers[field] * 10 + (c - '0');
    }
    return QDate(numbers[0], numbers[1], numbers[2]).isValid() && numbers[3] < 24 &&
           numbers[4] < 60 && numbers[5] < 60;
}

bool isUtcTimestamp(QStringView text)
{
    constexpr qsizetype kLength = 24;
    if (text.size() != kLength)
        return false;
    char latin[kLength];
    for (qsizetype i = 0; i < kLength; ++i) {
        const char16_t c = text[i].unicode();
        latin[i] = c < 0x80 ? char(c) : '?';
    }
    return isUtcTimestamp(QByteArrayView(latin, kLength));
}

QString dateKeyOf(qint32 number)
{
    QByteArray text;
    appendDateKeyOf(text, number);
    return QString::fromLatin1(text);
}

// The reverse of dateNumberOf: 20240315 splits into 2024, 3 and 15 and is written with leading
// zeros, ten characters in all. The number must lie between 0 and 99999999; 0, the result for a
// malformed key, comes out as "0000-00-00".
void appendDateKeyOf(QByteArray &out, qint32 number)
{
    char text[10];
    const int year = number / 10000;
    const int month = number / 100 % 100;
    const int day = number % 100;
    text[0] = char('0' + year / 1000 % 10);
    text[1] = char('0' + year / 100 % 10);
    text[2] = char('0' + year / 10 % 10);
    text[3] = char('0' + year % 10);
    text[4] = '-';
    text[5] = char('0' + month / 10);
    text[6] = char('0' + month % 10);
    text[7] = '-';
    text[8] = char('0' + day / 10);
    text[9] = char('0' + day % 10);
    out.append(text, 10);
}
