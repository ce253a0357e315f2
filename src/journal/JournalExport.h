#pragma once

#include <QByteArray>

class Clock;
class MoodStore;
class TagStore;

// The journal as the export file the user takes away: app "Velto", the moment of the export,
// every entry newest first with its fields in stored order, and the custom tags (presets are
// part of the program, so they are left out). Indented by two spaces, one member or element per
// line, non-ASCII text as itself, no line break at the end.
namespace JournalExport {

[[nodiscard]] QByteArray text(const MoodStore &mood, const TagStore &tags, const Clock &clock);

} // namespace JournalExport
