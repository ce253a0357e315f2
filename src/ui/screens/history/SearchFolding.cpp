#include "SearchFolding.h"

namespace {

char16_t foldUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit;
    // CJK, kana, Yi and Hangul have no case: most of a Chinese journal skips the table.
    if ((unit >= 0x2E80 && unit < 0xA640) || (unit >= 0xAC00 && unit < 0xD800))
        return unit;
    if (unit >= 0xFF01 && unit <= 0xFF5E)
        unit = char16_t(unit - 0xFEE0);
    else if (unit == 0x3000)
        return u' ';
    // Surrogates fold to themselves, which keeps every pair whole.
    return QChar(unit).toCaseFolded().unicode();
}

} // namespace

namespace SearchFolding {

void appendFolded(QString &out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char16_t *to = reinterpret_cast<char16_t *>(out.data()) + at;
    for (const QChar c : text)
        *to++ = foldUnit(c.unicode());
}

QString fold(QStringView text)
{
    QString out;
    appendFolded(out, text);
    return out;
}

} // namespace SearchFolding
