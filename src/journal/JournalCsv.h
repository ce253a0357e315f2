#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class MoodStore;
class TagStore;

// The journal as a table for spreadsheets: UTF-8 with a byte-order mark (so spreadsheets read
// the Chinese as such), the header line `date,score,tags,note`, then one line per recorded day,
// oldest first, every line ending in CR LF. Fields are quoted as RFC 4180 says: only when they
// hold a comma, a quote or a line break, with quotes doubled.
//
// tags: the names of the day's tags joined by "|"; inside a name "\" and "|" are written "\\"
// and "\|", so splitting at every "|" not preceded by "\" gives the names back. A tag that no
// longer exists is named "标签", as the screens name it.
//
// A cell (date, tags, note) that begins with = + - @, a tab or a CR, after any apostrophes, gets
// one more leading apostrophe, so a spreadsheet shows it as text instead of running it as a
// formula; the import takes exactly that one away again (JournalCsv::unguarded).
namespace JournalCsv {

inline constexpr QByteArrayView kHeader = "date,score,tags,note";

[[nodiscard]] QByteArray text(const MoodStore &mood, const TagStore &tags);

// One field as it appears in a line: guarded, then quoted where needed.
[[nodiscard]] QByteArray textField(const QString &value);
// Tag names joined as above.
[[nodiscard]] QString joinTagNames(const QStringList &names);

// The reverse of the two above, for a cell of a file with this header, already unquoted.
[[nodiscard]] QString unguarded(QStringView cell);
[[nodiscard]] QByteArrayView unguarded(QByteArrayView cell);
[[nodiscard]] QStringList splitTagNames(QStringView joined);

} // namespace JournalCsv
