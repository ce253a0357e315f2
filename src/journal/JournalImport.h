#pragma once

#include "ImportScores.h"
#include "ImportedJournal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class MoodStore;
class TagStore;

// Bringing days from a file into the journal, in three steps the import screen takes in turn:
//
//   ImportFile file = JournalImport::readFile(path);          // file.error: why not, in Chinese
//   ImportPreview preview = JournalImport::preview(file, mood, tags, choice);
//   ImportResult done = JournalImport::apply(file, choice, mood, tags);
//
// The kind of file is told from its content, never its name: this program's export file, a
// JSON backup of another journal, or a CSV file with a header row (ImportCsv, ImportJson). When
// the preview shows the wrong CSV columns or scale, read the file again with ImportOptions.
//
// Applying is all or nothing: one change of the tag store (the names no tag here has, matched
// exactly as a sync matches them: presets first, then the oldest custom tag), then one change of
// the mood store. A restore of this program's export keeps each new day's id, createdAt and
// updatedAt (a new id where the file's is missing, malformed or taken here), in the order the
// journal held them, and the custom tags keep their ids where no tag here has them, so the
// figures that break ties by that order, and the newest-wins sync, see the journal as it was.
// A day of another file, or one that replaces an entry here (TakeImported), gets the time of the
// import as updatedAt, so the next sync sends it as the newest version of its date; with
// KeepMine a day that already has an entry here is not touched at all.
enum class ConflictChoice { KeepMine, TakeImported };

struct ImportPreview
{
    ImportFormat format = ImportFormat::AureloExport;
    QString formatName;
    int dayCount = 0;
    QString firstDate;
    QString lastDate;
    // Days of the file that already have an entry here.
    int existingCount = 0;
    // Of those, the days whose note here the file's would replace ("使用导入的").
    int replacedNotes = 0;
    // The tags the import will create, in the order they are first met.
    QStringList newTagNames;
    std::optional<CsvColumns> columns;
    ScoreScale scale = ScoreScale::TenLevel;
    double scaleLow = 1;
    double scaleHigh = 10;
    QList<MoodWord> moodWords;
    int warnedCount = 0;
    QStringList warned;
    // The five-level table, when the file's scores went through it; empty otherwise.
    QList<ImportScores::Row> scoreTable;
    int skipped = 0;
    QStringList problems;
    int merged = 0;
    int unreadCount = 0;
    QStringList unread;

    // The preview in words, one line each, for the screen to list: what is left out first.
    [[nodiscard]] QStringList lines() const;
    // The rows left out because the user has neither scored nor skipped their mood word yet.
    [[nodiscard]] int unscoredRows() const;
    // How the scale reads, e.g. "分数按 1–10 分读取".
    [[nodiscard]] QString scaleLine() const;
};

struct ImportResult
{
    QString error; // set when nothing was changed because the file cannot be imported
    int added = 0;
    int replaced = 0;
    int kept = 0;
    int tagsCreated = 0;

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
    // What was done, in words.
    [[nodiscard]] QString summary() const;
};

namespace JournalImport {

// A hundred years of this program's export is about 13 MB: a file beyond this is refused unread.
inline constexpr qsizetype kMostFileBytes = 64 * 1024 * 1024;

[[nodiscard]] ImportFile read(const QByteArray &bytes, const ImportOptions &options = {});
[[nodiscard]] ImportFile readFile(const QString &path, const ImportOptions &options = {});

[[nodiscard]] QString formatName(ImportFormat format);

[[nodiscard]] ImportPreview preview(const ImportFile &file, const MoodStore &mood,
                                    const TagStore &tags, ConflictChoice choice);
ImportResult apply(const ImportFile &file, ConflictChoice choice, MoodStore &mood, TagStore &tags);

} // namespace JournalImport
