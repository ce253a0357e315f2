/*
 * Matches the bytes of the entries against one fixed layout and builds each entry as a view on the
 * shared text, without decoding or copying its strings. scan() drives the loop over entries and
 * commas, and scanEntry() checks one key and object while noting where its members start. Nothing
 * is rolled back on failure: the journal may already hold entries and should then be dropped,
 * while the caller's position is left unchanged.
 */
#include "CompactJournalScan.h"

#include "storage/json/JsonCursor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr qsizetype kSampledEntries = 64;

class Cursor
{
public:
    Cursor(const QByteArray &text, qsizetype at)
        : m_data(text.constData())
        , m_end(text.size())
        , m_at(at)
    { }

    [[nodiscard]] qsizetype at() const { return m_at; }
    // The zero returned at the end of the text equals none of the characters it is compared with.
    [[nodiscard]] char peek() const { return m_at < m_end ? m_data[m_at] : '\0'; }

    template <qsizetype N> bool literal(const char (&piece)[N])
    {
        // N counts the literal's closing zero byte, which is not part of the text to match.
        constexpr qsizetype size = N - 1;
        if (m_end - m_at < size || std::memcmp(m_data + m_at, piece, size) != 0)
            return false;
        m_at += size;
        return true;
    }

    // A text without escapes, cursor on its opening quote; `begin` and `size` give its content.
    bool plainText(qsizetype &begin, qsizetype &size)
    {
        if (peek() != '"')
            return false;
        begin = m_at + 1;
        const qsizetype length = JsonValue::plainStringEnd(m_data + begin, m_end - begin);
        if (length < 0)
            return false;
        size = length;
        // With the opening quote of "ab" at 10, `begin` is 11, the size 2 and the cursor moves to
        // 14, just after the closing quote.
        m_at = begin + length + 1;
        return true;
    }

    bool plainText()
    {
        qsizetype begin = 0;
        qsizetype size = 0;
        return plainText(begin, size);
    }

    // A whole number as the writer writes it: no plus sign, no leading zero.
    bool integer(int &value)
    {
        const bool negative = peek() == '-';
        if (negative)
            ++m_at;
        const qsizetype first = m_at;
        qint64 number = 0;
        // Ten digits fit a qint64 without overflow, and the INT_MAX test below then rules. An
        // eleventh digit stays unread, so the literal expected after the number fails to match.
        while (m_at < m_end && m_data[m_at] >= '0' && m_data[m_at] <= '9' && m_at - first < 10)
            number = number * 10 + (m_data[m_at++] - '0');
        const qsizetype digits = m_at - first;
        if (digits == 0 || (digits > 1 && m_data[first] == '0') || (negative && number == 0) ||
            number > INT_MAX)
            return false;
        value = int(negative ? -number : number);
        return true;
    }

private:
    const char *m_data;
    qsizetype m_end;
    qsizetype m_at;
};

bool scanEntry(const QByteArray &text, Cursor &cursor, MoodJournal &journal)
{
    qsizetype keyBegin = 0;
    qsizetype keySize = 0;
    if (!cursor.plainText(keyBegin, keySize) || !cursor.literal(":"))
        return false;
    const qint32 date = dateNumberOf(QByteArrayView(text.constData() + keyBegin, keySize));
    const qsizetype begin = cursor.at();
    // Offsets count from the entry's opening brace, not from the start of the text.
    const auto offset = [&] { return quint32(cursor.at() - begin); };

    MoodEntry::Layout layout;
    layout.date = date;
    if (!date || !cursor.literal(R"({"id":)") || !cursor.plainText() ||
        !cursor.literal(R"(,"entryDate":)"))
        return false;
    layout.entryDateAt = offset();
    qsizetype dateBegin = 0;
    qsizetype dateSize = 0;
    // The entry's date must repeat its key byte for byte. Sizes are compared first, so memcmp
    // stays within both texts.
    if (!cursor.plainText(dateBegin, dateSize) || dateSize != keySize ||
        std::memcmp(text.constData() + dateBegin, text.constData() + keyBegin, size_t(keySize)) !=
            0 ||
        !cursor.literal(R"(,"score":)") || !cursor.integer(layout.score) ||
        !cursor.literal(R"(,"note":)"))
        return false;
    layout.noteAt = offset();
    if (!cursor.plainText() || !cursor.literal(R"(,"tagIds":)"))
        return false;
    layout.tagsAt = offset();
    if (!cursor.literal("["))
        return false;
    if (!cursor.literal("]")) {
        // Each comma must be followed by another text, so a trailing comma is refused.
        do {
            if (!cursor.plainText())
                return false;
        } while (cursor.literal(","));
        if (!cursor.literal("]"))
            return false;
    }
    if (!cursor.literal(R"(,"createdAt":)"))
        return false;
    layout.createdAt = offset();
    if (!cursor.plainText() || !cursor.literal(R"(,"updatedAt":)"))
        return false;
    layout.updatedAt = offset();
    if (!cursor.plainText() || !cursor.literal("}"))
        return false;
    MoodEntry entry = MoodEntry::shareText(text, begin, cursor.at() - begin, layout);
    // The second std::move relies on append() leaving the entry untouched when it returns false.
    if (!journal.append(date, std::move(entry)))
        journal.put(dateKeyOf(date), std::move(entry)); // a key given twice: the later wins
    return true;
}

} // namespace

namespace CompactJournalScan {

bool scan(const QByteArray &text, qsizetype &at, MoodJournal &journal)
{
    Cursor cursor(text, at);
    if (!cursor.literal("}")) {
        qsizetype count = 0;
        do {
            if (!scanEntry(text, cursor, journal))
                return false;
            // The first entries tell about how many the rest of the text holds: room for all of
            // them is made once, rather than by doubling and moving every entry each time.
            if (++count == kSampledEntries) {
                // If 64 entries took 12800 bytes, one takes 200; with 100000 bytes left that makes
                // 500 more, raised by a quarter to 625, so room is made for 689.
                const qsizetype perEntry = std::max<qsizetype>((cursor.at() - at) / count, 1);
                journal.reserve(count + (text.size() - cursor.at()) / perEntry * 5 / 4);
            }
        } while (cursor.literal(","));
        if (!cursor.literal("}"))
            return false;
    }
    // Set on success only, so a caller that gets false can still read from its old position.
    at = cursor.at();
    return true;
}

} // namespace CompactJournalScan
