/*
 * Turns scores, entries and tag ids into the colours, rows and names that the screens display.
 */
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

DayRow dayRow(const MoodEntry &entry)
{
    // The values fill DayRow by position, so their order must match its fields: score, color,
    // date, note.
    return {entry.score(), moodColor(entry.score()), DateKeys::formatDate(entry.entryDate()),
            entry.note()};
}

QString tagName(const TagStore &tags, const QString &id)
{
    const std::optional<Tag> tag = tags.byId(id);
    return tag ? tag->name : QStringLiteral("标签");
}

} // namespace JournalFigures
