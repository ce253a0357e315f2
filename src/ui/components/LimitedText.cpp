#include "LimitedText.h"

#include <QTextBoundaryFinder>

QString limitedText(QStringView text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), int(text.size()));
    int count = 0;
    qsizetype end = 0;
    while (count < limit) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text.toString();
        end = next;
        ++count;
    }
    return text.first(end).toString();
}
