#include "WordKeeping.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

// The word iterator is costly to make and not thread-safe: one per thread, reset per text.
icu::BreakIterator *wordIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createWordInstance(icu::Locale::getSimplifiedChinese(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// Only between two ideographs does a joiner change anything: elsewhere the line breaking rules
// already keep a word whole (letters, digits) or the text has its own breaks (spaces).
bool ideograph(QChar c)
{
    return u_hasBinaryProperty(UChar32(c.unicode()), UCHAR_IDEOGRAPHIC);
}

} // namespace

WordKeeping::WordKeeping(QObject *parent)
    : QObject(parent)
{ }

QList<int> WordKeeping::wordBoundaries(const QString &text)
{
    QList<int> boundaries;
    icu::BreakIterator *words = wordIterator();
    if (!words || text.isEmpty())
        return boundaries;
    const icu::UnicodeString unicode(false, reinterpret_cast<const UChar *>(text.utf16()),
                                     int32_t(text.size()));
    words->setText(unicode);
    for (int32_t at = words->next(); at != icu::BreakIterator::DONE; at = words->next()) {
        if (at < text.size())
            boundaries.append(int(at));
    }
    return boundaries;
}

QString WordKeeping::keep(const QString &text)
{
    const QList<int> boundaries = wordBoundaries(text);
    if (boundaries.isEmpty() && text.size() < 2)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 2);
    qsizetype next = 0; // the next boundary to pass
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && ideograph(text[i - 1]) && ideograph(text[i])) {
            while (next < boundaries.size() && boundaries[next] < i)
                ++next;
            const bool between = next < boundaries.size() && boundaries[next] == i;
            if (!between)
                out += QChar(kJoiner);
        }
        out += text[i];
    }
    return out;
}
