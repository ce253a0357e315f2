/*
 * Writes UTF-8 text as quoted, escaped JSON and checks whether already escaped text has exactly
 * that form. The appending functions and the pointer-based writer share one escaping loop that
 * doesn't check the room left, so the worst case must be reserved before it runs. The checker
 * repeats the loop's choices by hand, so a change to which bytes are escaped, or how, belongs in
 * both.
 */
#include "JsonText.h"

#include <cstring>

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool needsEscape(unsigned char c)
{
    return c < 0x20 || c == '"' || c == '\\';
}

// Whether any of the eight bytes in `word` is a control character, a quote or a backslash.
bool anyNeedsEscape(quint64 word)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const auto hasZero = [](quint64 x) { return (x - ones) & ~x & highs; };
    // Subtracting 0x20 sets a byte's top bit when the byte was smaller: 0x0a becomes 0xea. Masking
    // with ~word drops bytes of 0x80 and up, so UTF-8 sequences don't count as control characters.
    const quint64 below0x20 = (word - ones * 0x20) & ~word & highs;
    return below0x20 | hasZero(word ^ (ones * '"')) | hasZero(word ^ (ones * '\\'));
}

// Writes `text` escaped at `out`, which has room for six bytes per input byte; returns the end.
char *writeEscaped(char *out, const char *text, qsizetype size)
{
    qsizetype i = 0;
    while (i < size) {
        // Most text needs no escape: copy it eight bytes at a time.
        while (i + 8 <= size) {
            quint64 word;
            // memcpy, because text + i need not be aligned for a quint64.
            std::memcpy(&word, text + i, 8);
            if (anyNeedsEscape(word))
                break;
            std::memcpy(out, &word, 8);
            out += 8;
            i += 8;
        }
        // Handles either the eight bytes that held something to escape or the tail shorter than
        // eight, then lets the outer loop try whole words again.
        const qsizetype stop = std::min(size, i + 8);
        for (; i < stop; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (!needsEscape(c)) {
                *out++ = char(c);
                continue;
            }
            *out++ = '\\';
            switch (c) {
            case '"': *out++ = '"'; break;
            case '\\': *out++ = '\\'; break;
            case '\b': *out++ = 'b'; break;
            case '\f': *out++ = 'f'; break;
            case '\n': *out++ = 'n'; break;
            case '\r': *out++ = 'r'; break;
            case '\t': *out++ = 't'; break;
            default:
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = kHex[c >> 4];
                *out++ = kHex[c & 0xf];
            }
        }
    }
    return out;
}

} // namespace

namespace JsonText {

void appendString(QByteArray &out, QByteArrayView utf8)
{
    const qsizetype start = out.size();
    // Grows to the worst case, then cuts back to what was written: a two-byte "a" plus newline
    // reserves 14 bytes and keeps 5. `utf8` must not point into `out`, since growing can move the
    // buffer.
    out.resize(start + 2 + 6 * utf8.size());
    char *at = out.data() + start;
    *at++ = '"';
    at = writeEscaped(at, utf8.data(), utf8.size());
    *at++ = '"';
    out.resize(at - out.constData());
}

char *writeString(char *out, QByteArrayView utf8)
{
    *out++ = '"';
    out = writeEscaped(out, utf8.data(), utf8.size());
    *out++ = '"';
    return out;
}

// Accepts only the spelling writeEscaped picks, so a valid but different escape gives false. Bytes
// from 0x80 up pass unchecked, and an empty text is in written form.
bool isWrittenForm(QByteArrayView escaped)
{
    const char *text = escaped.data();
    const qsizetype size = escaped.size();
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c < 0x20)
            return false;
        if (c != '\\')
            continue;
        if (i + 1 >= size)
            return false;
        switch (text[++i]) {
        case '"':
        case '\\':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't': continue;
        case 'u': break;
        default: return false; // \/ stands for a slash, which is written as itself
        }
        // Only control characters without a short form go as \u00xx, in small hex digits.
        if (i + 4 >= size || text[i + 1] != '0' || text[i + 2] != '0')
            return false;
        const char high = text[i + 3];
        const char low = text[i + 4];
        if (high != '0' && high != '1')
            return false;
        const char *digit = std::strchr(kHex, low);
        // strchr also finds the terminator of kHex, so a zero byte has to be refused separately.
        if (low == '\0' || digit == nullptr)
            return false;
        const int unit = (high - '0') * 16 + int(digit - kHex);
        if (unit == '\b' || unit == '\f' || unit == '\n' || unit == '\r' || unit == '\t')
            return false;
        i += 4;
    }
    return true;
}

void appendString(QByteArray &out, QStringView text)
{
    appendString(out, QByteArrayView(text.toUtf8()));
}

void appendStringList(QByteArray &out, const QStringList &texts)
{
    out.append('[');
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendString(out, QStringView(texts.at(i)));
    }
    out.append(']');
}

} // namespace JsonText
