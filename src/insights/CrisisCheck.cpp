/*
 * Bridges Qt strings to the shared text checks and places the crisis paragraph in a message
 * without giving the hotline twice.
 */
#include "CrisisCheck.h"

#include "textsafety/TextSafety.h"

bool speaksOfSelfHarm(const QString &text)
{
    // Kept in a named variable because the string_view below points into its bytes.
    const QByteArray utf8 = text.toUtf8();
    return textsafety::speaksOfSelfHarm(std::string_view(utf8.constData(), size_t(utf8.size())));
}

QString crisisResources()
{
    static const QString paragraph = QString::fromStdString(textsafety::crisisResources());
    return paragraph;
}

QString withCrisisResources(const QString &message)
{
    const QString paragraph = crisisResources();
    const QString trimmed = message.trimmed();
    if (trimmed.isEmpty())
        return paragraph;
    const qsizetype at = trimmed.indexOf(paragraph);
    // Text running straight into the paragraph is split there; a paragraph at the very start, or
    // after a line break, goes on to the hotline test.
    if (at > 0 && !trimmed.sliced(0, at).endsWith(u'\n'))
        return trimmed.sliced(0, at).trimmed() + u"\n\n" + trimmed.sliced(at);
    if (trimmed.contains(u"12356"))
        return trimmed;
    return trimmed + u"\n\n" + paragraph;
}

void prepareCrisisCheck()
{
    // A traditional form makes the converter load its dictionaries; any word builds the lists.
    [[maybe_unused]] const bool found = textsafety::speaksOfSelfHarm("準備好了");
}
