#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What an import reads from a file, before anything is stored.

enum class ImportFormat {
    AureloExport, // the export file of this program: a true restore
    AureloCsv, // this program's CSV: date,score,tags,note
    OtherCsv, // another journal's CSV, columns found by their names
    JsonBackup, // another journal's JSON backup: a list of days
};

// How the numbers of a score column read. Mood words always go through the five-level table.
enum class ScoreScale { TenLevel, FiveLevel };

// Which column of a CSV file holds what; -1 for none. Date and score are needed.
struct CsvColumns
{
    QStringList header; // the header row as written
    int date = -1;
    int score = -1;
    int tags = -1;
    int note = -1;

    // The header name of a column, empty for none.
    [[nodiscard]] QString nameOf(int column) const
    {
        return column >= 0 && column < header.size() ? header.at(column) : QString();
    }
    bool operator==(const CsvColumns &) const = default;
};

// What the user changed after seeing the preview.
struct ImportOptions
{
    std::optional<CsvColumns> columns; // the indices count; the header is read from the file
    std::optional<ScoreScale> scale;
};

// One day as it will be saved; tags by name, matched to tags here when the import is applied.
struct ImportedDay
{
    QString date;
    int score = 0;
    QString note;
    QStringList tagNames;

    bool operator==(const ImportedDay &) const = default;
};

// A read file: either `error` says why it cannot be imported, and it holds no day (a CSV file
// still tells its columns, so the user can choose others), or it holds at least one day.
struct ImportFile
{
    QString error;
    ImportFormat format = ImportFormat::AureloExport;
    // One per date, oldest first.
    QList<ImportedDay> days;
    // The tags the file lists of its own (an export's custom tags), in file order: they come
    // along, in that order, whether or not a day carries them.
    QStringList listedTagNames;
    std::optional<CsvColumns> columns;
    ScoreScale scale = ScoreScale::TenLevel;
    // Whether some score went through the five-level table.
    bool usedScoreTable = false;
    // Rows (CSV) or items (JSON) left out, and why: the first few of them.
    int skipped = 0;
    QStringList problems;
    // Rows or items that gave a date met earlier in the file, and were merged into that day.
    int merged = 0;

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};
