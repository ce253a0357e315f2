/*
 * Cuts text at grapheme boundaries to a limit and tells a field when it must follow.
 */
#include "LimitedText.h"

#include <QTextBoundaryFinder>

#include <utility>

QString limitedText(QStringView text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), int(text.size()));
    int count = 0;
    qsizetype end = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        // No further boundary means the text ends within the limit and is kept whole.
        if (next < 0)
            return text.toString();
        end = next;
        ++count;
    }
    return text.first(end).toString();
}

bool assignLimitedText(QString &field, const QString &text, int limit)
{
    QString limited = limitedText(text, limit);
    const bool cut = limited.size() != text.size();
    // With limit 3, field "abc" and text "abcd", the kept text is unchanged but the cut makes this
    // true.
    if (limited == field && !cut)
        return false;
    field = std::move(limited);
    return true;
}
