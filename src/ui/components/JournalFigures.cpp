#include "JournalFigures.h"

#include "journal/DateKeys.h"
#include "journal/MoodEntry.h"
#include "journal/MoodTexts.h"
#include "journal/TagStore.h"

namespace JournalFigures {

QColor moodColor(int score)
{
    return MoodTexts::scoreColor(score).main;
}

QVariantMap dayRow(const MoodEntry &entry)
{
    return {{QStringLiteral("score"), entry.score()},
            {QStringLiteral("color"), moodColor(entry.score())},
            {QStringLiteral("date"), DateKeys::formatDate(entry.entryDate())},
            {QStringLiteral("note"), entry.note()}};
}

QString tagName(const TagStore &tags, const QString &id)
{
    const std::optional<Tag> tag = tags.byId(id);
    return tag ? tag->name : QStringLiteral("标签");
}

} // namespace JournalFigures
