#pragma once

#include <QByteArray>
#include <QStringList>
#include <QStringView>

// Appending compact JSON to a byte buffer: texts quoted and escaped as the JSON standard asks,
// characters outside ASCII written as themselves in UTF-8.
namespace JsonText {

void appendString(QByteArray &out, QStringView text);
void appendString(QByteArray &out, QByteArrayView utf8);
void appendStringList(QByteArray &out, const QStringList &texts);

// For writers that reserve room once and write through a pointer: the most bytes writeString
// can write for `size` bytes of text, and the text written quoted at `out`, its end returned.
[[nodiscard]] constexpr qsizetype maxStringSize(qsizetype size)
{
    return 2 + 6 * size;
}
char *writeString(char *out, QByteArrayView utf8);

// The value of a hexadecimal digit, either case; -1 for any other character.
[[nodiscard]] constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Whether `escaped`, the inside of a JSON text, is written exactly as appendString would write
// what it stands for, so that it can be copied as it is.
[[nodiscard]] bool isWrittenForm(QByteArrayView escaped);

} // namespace JsonText
