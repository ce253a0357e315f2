#include "BalancedWrap.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// Text items may round glyph advances a little differently from a bare layout; this much slack
// never adds a line, since the width found only grows towards one that needs no more.
constexpr qreal kSlack = 2;

QTextLayout *laidOut(QTextLayout &layout, qreal width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    return &layout;
}

QString withLineSeparators(QString text)
{
    // A Text item keeps the caller's line breaks; QTextLayout breaks only at this separator.
    text.replace(u'\n', QChar::LineSeparator);
    return text;
}

} // namespace

BalancedWrap::BalancedWrap(QObject *parent)
    : QObject(parent)
{ }

int BalancedWrap::lineCount(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(withLineSeparators(text), font);
    return laidOut(layout, width)->lineCount();
}

qreal BalancedWrap::width(const QString &text, const QFont &font, qreal maximumWidth)
{
    if (text.isEmpty() || maximumWidth <= 0)
        return std::max<qreal>(0, maximumWidth);
    QTextLayout layout(withLineSeparators(text), font);
    laidOut(layout, maximumWidth);
    const int lines = layout.lineCount();
    qreal natural = 0;
    for (int i = 0; i < lines; ++i)
        natural = std::max(natural, layout.lineAt(i).naturalTextWidth());
    if (lines <= 1)
        return std::min(maximumWidth, std::ceil(natural) + kSlack);

    // The line count only grows as the width shrinks: search the narrowest whole width that
    // still needs no more lines.
    int fits = int(std::ceil(std::min(maximumWidth, natural)));
    int tooNarrow = int(std::floor(natural / lines)) - 1;
    while (fits - tooNarrow > 1) {
        const int middle = tooNarrow + (fits - tooNarrow) / 2;
        if (lineCount(text, font, middle) <= lines)
            fits = middle;
        else
            tooNarrow = middle;
    }
    return std::min(maximumWidth, fits + kSlack);
}
