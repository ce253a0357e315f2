/*
 * Writes strings and string lists as JSON text onto the end of a byte array. The overloads all end
 * in the UTF-8 appendString, which copies stretches without escapes whole and breaks off only at a
 * byte that needs one.
 */
#include "JsonText.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool needsEscape(unsigned char c)
{
    return c < 0x20 || c == '"' || c == '\\';
}

} // namespace

namespace JsonText {

void appendString(QByteArray &out, QByteArrayView utf8)
{
    out.append('"');
    const char *data = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // Unsigned, because a UTF-8 byte from 0x80 up could otherwise be negative and pass for a
        // control character.
        const auto c = static_cast<unsigned char>(data[i]);
        if (!needsEscape(c))
            continue;
        // For a"b this appends a, the switch adds the escaped quote, and b waits for the append
        // after the loop.
        out.append(data + runStart, i - runStart);
        runStart = i + 1;
        switch (c) {
        case '"': out.append("\\\"", 2); break;
        case '\\': out.append("\\\\", 2); break;
        case '\b': out.append("\\b", 2); break;
        case '\f': out.append("\\f", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        case '\t': out.append("\\t", 2); break;
        default: {
            const char escaped[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
            out.append(escaped, sizeof escaped);
        }
        }
    }
    out.append(data + runStart, size - runStart);
    out.append('"');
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
