#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Reading JSON text by position, each value as the bytes it was written as: the journal writes
// back what it does not understand exactly as it was stored, numbers and escapes included.
//
// The cursor trusts its text: it is only ever given text that isJson() accepted.
class JsonCursor
{
public:
    explicit JsonCursor(QByteArrayView text)
        : m_data(text.data())
        , m_size(text.size())
    { }

    // Whether `text` is JSON, read as the standard reads it: a number beyond the range of a
    // double and an escaped half of a surrogate pair without its other half are JSON too.
    // Nesting deeper than the parser's limit is not taken.
    static bool isJson(const QByteArray &text);
    // The bytes allocated after the end of `text`, which a parser may read past the end. Qt's
    // capacity() also counts the room before the data, which a removal at the front leaves.
    static qsizetype roomAfter(const QByteArray &text);

    // The first byte of the value or member at the cursor; '\0' at the end of the text.
    [[nodiscard]] char peek();
    // At a '{' or a '[': steps inside.
    void enter();
    // Inside an object: steps onto the next member's value, `name` receiving the member name as
    // written between its quotes; false, stepping out of the object, after its last member.
    bool nextMember(QByteArrayView &name);
    // Inside a list: steps onto its next item; false, stepping out of it, after its last item.
    bool nextItem();
    // Steps over the value at the cursor and gives its text.
    QByteArrayView value();
    [[nodiscard]] qsizetype at() const { return m_at; }
    // The text from `begin` up to the cursor.
    [[nodiscard]] QByteArrayView textFrom(qsizetype begin) const
    {
        return QByteArrayView(m_data + begin, m_at - begin);
    }

private:
    void skipSpace();

    const char *m_data;
    qsizetype m_size;
    qsizetype m_at = 0;
};

namespace JsonValue {

// The value's text without the white space between its tokens; each token as it was written.
QByteArray compact(QByteArrayView value);

// The UTF-8 of a string written as `content` (the text between its quotes), decoded into
// `scratch` when it holds an escape. A lone half of a surrogate pair becomes U+FFFD, and
// `replaced` is set.
QByteArrayView decodeString(QByteArrayView content, QByteArray &scratch, bool &replaced);
// Whether a member name written as `content` is `name`.
bool nameIs(QByteArrayView content, QByteArrayView name);
// Where the content of a string that starts at `data` ends: the offset of its closing quote, or
// -1 when a backslash or a control character comes first (the content holds an escape, or is not
// JSON) or no quote comes at all. Sixteen bytes at a time, for the readers' fast paths.
qsizetype plainStringEnd(const char *data, qsizetype size);

[[nodiscard]] inline bool isString(QByteArrayView value)
{
    return !value.isEmpty() && value.front() == '"';
}
// The content of a string value, between its quotes.
[[nodiscard]] inline QByteArrayView stringContent(QByteArrayView value)
{
    return value.sliced(1, value.size() - 2);
}
[[nodiscard]] inline bool isNumber(QByteArrayView value)
{
    return !value.isEmpty() &&
           (value.front() == '-' || (value.front() >= '0' && value.front() <= '9'));
}
// A number written as a whole number in int's range, with no fraction, exponent or "-0": the
// way this program writes one.
[[nodiscard]] std::optional<int> plainInt(QByteArrayView number);
// The int a number stands for when its value is whole and in int's range, however written:
// 7, 7.0 and 7E0 are 7.
[[nodiscard]] std::optional<int> wholeInt(QByteArrayView number);
// Whether a number is zero, however written.
[[nodiscard]] bool isZero(QByteArrayView number);

} // namespace JsonValue
