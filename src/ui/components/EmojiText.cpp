/*
 * Turns plain text into rich text by walking it one code point at a time and wrapping those that
 * U+FE0F follows in a span naming the emoji family.
 */
#include "EmojiText.h"

#include "ui/app/AppFonts.h"

namespace {

constexpr char16_t kEmojiPresentation = 0xFE0F;

} // namespace

QString EmojiText::markup(const QString &text)
{
    const QString family = emojiFontFamily();
    QString out = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    qsizetype at = 0;
    while (at < text.size()) {
        // A surrogate pair counts as two units, so an emoji beyond U+FFFF is never split; a lone
        // surrogate is taken as one.
        const qsizetype length = text.at(at).isHighSurrogate() && at + 1 < text.size() &&
                                         text.at(at + 1).isLowSurrogate()
                                     ? 2
                                     : 1;
        const QString character = text.mid(at, length);
        const bool presented = at + length < text.size() &&
                               text.at(at + length) == QChar(kEmojiPresentation) &&
                               !family.isEmpty();
        if (presented) {
            out += u"<span style=\"font-family:'" + family.toHtmlEscaped() + u"'\">" + character +
                   QChar(kEmojiPresentation) + u"</span>";
            // Steps over the selector too, as the span already holds it: "☀️" moves on by 2.
            at += length + 1;
        } else {
            out += character == u"\n" ? QStringLiteral("<br>") : character.toHtmlEscaped();
            at += length;
        }
    }
    out += u"</span>";
    return out;
}
