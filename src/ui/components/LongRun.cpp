#include "LongRun.h"

namespace {

// A line may break before or after it: spaces, punctuation and the scripts written without
// spaces between words.
bool breaksLine(QChar c)
{
    if (c.isSpace() || c.isPunct())
        return true;
    switch (c.script()) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Thai: return true;
    default: return false;
    }
}

} // namespace

LongRun::LongRun(QObject *parent)
    : QObject(parent)
{ }

QString LongRun::shown(const QString &text)
{
    if (text.size() <= kLongestShown)
        return text;
    qsizetype kept = kLongestShown;
    if (text.at(kept - 1).isHighSurrogate())
        --kept;
    return text.left(kept) + u'…';
}

bool LongRun::in(const QString &text)
{
    if (text.size() <= kLongestWord)
        return false;
    int run = 0;
    for (const QChar c : text) {
        run = breaksLine(c) ? 0 : run + 1;
        if (run > kLongestWord)
            return true;
    }
    return false;
}
