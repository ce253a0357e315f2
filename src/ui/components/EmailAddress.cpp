/*
 * Judges a trimmed copy of the text by its white space, its single "@" and the dot in its domain.
 */
#include "EmailAddress.h"

#include "base/TrimmedText.h"

#include <algorithm>

bool isValidEmailAddress(QStringView text)
{
    const QString address = trimmedText(text);
    if (std::any_of(address.cbegin(), address.cend(), [](QChar c) { return c.isSpace(); }))
        return false;
    const qsizetype at = address.indexOf(u'@');
    if (at < 1 || address.count(u'@') != 1)
        return false;
    const QStringView domain = QStringView(address).sliced(at + 1);
    // A dot somewhere strictly inside the domain part.
    return domain.size() >= 3 && domain.sliced(1, domain.size() - 2).contains(u'.');
}
