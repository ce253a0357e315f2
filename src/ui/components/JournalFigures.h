#pragma once

#include "DayRow.h"

#include <QColor>
#include <QString>

class MoodEntry;
class TagStore;

// Small pieces the review screens show for entries and tags, ready for QML.
namespace JournalFigures {

// The strong colour of a score's band, for numbers, discs and bars.
[[nodiscard]] QColor moodColor(int score);

[[nodiscard]] DayRow dayRow(const MoodEntry &entry);

// The tag's name, or "标签" for a tag that no longer exists; entries keep deleted tags' ids.
[[nodiscard]] QString tagName(const TagStore &tags, const QString &id);

} // namespace JournalFigures
