/*
 * Judges a trimmed copy of the text in stages, each returning false at the first breach: overall
 * shape, then the part before the "@", then the host name label by label. The helpers compare
 * against ASCII ranges, so letters and digits of other scripts fail.
 */
#include "EmailAddress.h"

#include "base/TrimmedText.h"

#include <QList>

#include <algorithm>

namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// Letters, digits and inner hyphens: one label of a host name.
bool isHostLabel(QStringView label)
{
    // The emptiness test must come first, since front() and back() need a character to read.
    return !label.isEmpty() && label.size() <= 63 && label.front() != u'-' &&
           label.back() != u'-' && std::all_of(label.begin(), label.end(), [](QChar c) {
               return isAsciiLetterOrDigit(c) || c == u'-';
           });
}

} // namespace

bool isValidEmailAddress(QStringView text)
{
    const QString address = trimmedText(text);
    const qsizetype at = address.indexOf(u'@');
    // indexOf() gives -1 without an "@" and 0 when nothing precedes it, so `at < 1` covers both.
    if (address.size() > 254 || at < 1 || at > 64 || address.count(u'@') != 1)
        return false;
    const QStringView local = QStringView(address).first(at);
    const QStringView domain = QStringView(address).sliced(at + 1);
    static const QString localMarks = QStringLiteral(".!#$%&*+-/=?^_{|}~");
    if (!std::all_of(local.begin(), local.end(),
                     [](QChar c) { return isAsciiLetterOrDigit(c) || localMarks.contains(c); }) ||
        local.front() == u'.' || local.back() == u'.' || local.contains(u".."))
        return false;
    // Doubled or trailing dots yield an empty label, which isHostLabel() refuses: "a@b..com"
    // fails.
    const QList<QStringView> labels = domain.split(u'.');
    if (labels.size() < 2 || !std::all_of(labels.begin(), labels.end(), isHostLabel))
        return false;
    const QStringView last = labels.back();
    return last.size() >= 2 &&
           !std::all_of(last.begin(), last.end(), [](QChar c) { return c.isDigit(); });
}
