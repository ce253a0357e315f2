#include "BalancedWrap.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// Text items may round glyph advances a little differently from a bare layout; this much slack
// never adds a line, since the width found only grows towards one that needs no more.
constexpr qreal kSlack = 2;

QTextLayout *laidOut(QTextLayout &layout, qreal width,
                     QTextOption::WrapMode mode = QTextOption::WrapAtWordBoundaryOrAnywhere)
{
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    return &layout;
}

// The lines `text` takes at `width` breaking between words only; -1 when a word does not fit,
// where a text item would break it anywhere.
int linesByWords(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    laidOut(layout, width, QTextOption::WordWrap);
    for (int i = 0; i < layout.lineCount(); ++i) {
        if (layout.lineAt(i).naturalTextWidth() > width)
            return -1;
    }
    return layout.lineCount();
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
    // still needs no more lines. Where every word fits the full width, a narrower one must let
    // them all stay whole too, or the item would break one anywhere to keep to the count.
    const QString shown = withLineSeparators(text);
    const bool byWords = linesByWords(shown, font, maximumWidth) == lines;
    const auto fitsAt = [&](int width) {
        if (!byWords)
            return lineCount(text, font, width) <= lines;
        const int byWordsAt = linesByWords(shown, font, width);
        return byWordsAt >= 0 && byWordsAt <= lines;
    };
    int fits = int(std::ceil(std::min(maximumWidth, natural)));
    int tooNarrow = int(std::floor(natural / lines)) - 1;
    while (fits - tooNarrow > 1) {
        const int middle = tooNarrow + (fits - tooNarrow) / 2;
        if (fitsAt(middle))
            fits = middle;
        else
            tooNarrow = middle;
    }
    return std::min(maximumWidth, fits + kSlack);
}
