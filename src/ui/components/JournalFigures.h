#pragma once

#include <QColor>
#include <QString>
#include <QVariantMap>

class MoodEntry;
class TagStore;

// Small pieces the review screens show for entries and tags, ready for QML.
namespace JournalFigures {

// The strong colour of a score's band, for numbers, discs and bars.
[[nodiscard]] QColor moodColor(int score);

// A day row: score, color (of the score), date (formatted, e.g. 6月15日) and note.
[[nodiscard]] QVariantMap dayRow(const MoodEntry &entry);

// The tag's name, or "标签" for a tag that no longer exists; entries keep deleted tags' ids.
[[nodiscard]] QString tagName(const TagStore &tags, const QString &id);

} // namespace JournalFigures
