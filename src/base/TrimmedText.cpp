#include "TrimmedText.h"

#include <QTextBoundaryFinder>

QString trimmedText(QStringView text)
{
    // QChar::isSpace covers every Unicode separator (U+3000 and U+00A0 among them) and the
    // control characters of line breaks and tabs.
    return text.trimmed().toString();
}

int visibleLength(QStringView text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), int(text.size()));
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}
