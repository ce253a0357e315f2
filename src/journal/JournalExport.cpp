#include "JournalExport.h"

#include "storage/json/JsonText.h"
#include "MoodStore.h"
#include "TagStore.h"
#include "base/Clock.h"

#include <QStringList>

// Written out directly rather than through a JSON document: a ten-year journal exports in a few
// milliseconds instead of tens, and the indentation is the file's fixed form anyway.
namespace {

// Indentation per level.
constexpr QByteArrayView kIndent[] = {"", "  ", "    ", "      ", "        "};

void appendKey(QByteArray &out, int depth, QByteArrayView key)
{
    out.append(kIndent[depth]);
    out.append('"');
    out.append(key);
    out.append("\": ");
}

void appendText(QByteArray &out, int depth, QByteArrayView key, const QString &value,
                bool last = false)
{
    appendKey(out, depth, key);
    JsonText::appendString(out, QStringView(value));
    out.append(last ? "\n" : ",\n");
}

// A list of texts, one per line; an empty one as [].
void appendTexts(QByteArray &out, int depth, QByteArrayView key, const QStringList &values)
{
    appendKey(out, depth, key);
    if (values.isEmpty()) {
        out.append("[],\n");
        return;
    }
    out.append("[\n");
    for (qsizetype i = 0; i < values.size(); ++i) {
        out.append(kIndent[depth + 1]);
        JsonText::appendString(out, QStringView(values.at(i)));
        out.append(i + 1 < values.size() ? ",\n" : "\n");
    }
    out.append(kIndent[depth]);
    out.append("],\n");
}

// Each entry with its fields in stored order, at depth 2.
void appendEntry(QByteArray &out, const MoodEntry &entry)
{
    out.append(kIndent[2]);
    out.append("{\n");
    appendText(out, 3, "id", entry.id());
    appendText(out, 3, "entryDate", entry.entryDate());
    appendKey(out, 3, "score");
    out.append(QByteArray::number(entry.score()));
    out.append(",\n");
    appendText(out, 3, "note", entry.note());
    appendTexts(out, 3, "tagIds", entry.tagIds());
    appendText(out, 3, "createdAt", entry.createdAt());
    appendText(out, 3, "updatedAt", entry.updatedAt(), true);
    out.append(kIndent[2]);
    out.append('}');
}

void appendTag(QByteArray &out, const Tag &tag)
{
    out.append(kIndent[2]);
    out.append("{\n");
    appendText(out, 3, "id", tag.id);
    appendText(out, 3, "name", tag.name);
    appendText(out, 3, "category", tag.category, true);
    out.append(kIndent[2]);
    out.append('}');
}

// `"key": [` … `]` at depth 1, elements separated by commas, an empty list as [].
template <typename List, typename Append>
void appendList(QByteArray &out, QByteArrayView key, const List &list, Append append)
{
    appendKey(out, 1, key);
    if (list.isEmpty()) {
        out.append("[]");
        return;
    }
    out.append("[\n");
    for (qsizetype i = 0; i < list.size(); ++i) {
        append(out, list.at(i));
        out.append(i + 1 < list.size() ? ",\n" : "\n");
    }
    out.append(kIndent[1]);
    out.append(']');
}

} // namespace

QByteArray JournalExport::text(const MoodStore &mood, const TagStore &tags, const Clock &clock)
{
    const QList<MoodEntry> entries = mood.all();
    QByteArray out;
    // Roughly the stored size plus the indentation, so the buffer seldom grows.
    out.reserve(qsizetype(entries.size()) * 320 + 256);
    out.append("{\n");
    appendText(out, 1, "app", QStringLiteral("Velto"));
    appendText(out, 1, "exportedAt", clock.isoTimestamp());
    appendList(out, "entries", entries, appendEntry);
    out.append(",\n");
    appendList(out, "customTags", tags.customTags(), appendTag);
    out.append("\n}");
    return out;
}
