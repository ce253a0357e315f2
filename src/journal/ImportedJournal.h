#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QHash>
#include <QStringList>
#include <QTimeZone>

#include <iterator>
#include <optional>
#include <span>
#include <vector>

// What an import reads from a file, before anything is stored.

enum class ImportFormat {
    AureloExport, // the export file of this program: a true restore
    AureloCsv, // this program's CSV: date,score,tags,note
    OtherCsv, // another journal's CSV, columns found by their names
    JsonBackup, // another journal's JSON backup: a list of days
};

// How the numbers of a score column read: 1..5 (each level through the five-level table), 1..10
// as they are, 0..100 or a range of the user's, spread evenly over 1..10. A half point or any
// fraction is rounded half up once scaled. The built-in mood words always go through the
// five-level table.
enum class ScoreScale { TenLevel, FiveLevel, Hundred, Custom };

// Which column of a CSV file holds what; -1 for none. Date and score are needed; a year column
// completes dates written without one ("June 22"), a time column orders a day's notes.
struct CsvColumns
{
    QStringList header; // the header row as written
    int date = -1;
    int score = -1;
    int tags = -1;
    int note = -1;
    int year = -1;
    int time = -1;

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
    // The range of ScoreScale::Custom, lowest first.
    double customLow = 1;
    double customHigh = 10;
    // The user's score (1..10) for a mood word of the file that is none of the built-in ones,
    // by its key (MoodWord::keyOf); 0 leaves its rows out.
    QHash<QString, int> moodWordScores;
    // Where a count of seconds since 1970 falls on a day.
    QTimeZone zone = QTimeZone::systemTimeZone();
    // The last day a file may give, today where the user is: later days are left out, with the
    // reason. Null takes every date.
    QDate latest = {};
};

// What this program's export keeps of an entry beyond its content, as written; empty for none.
struct EntryStamps
{
    QByteArrayView id;
    QByteArrayView createdAt;
    QByteArrayView updatedAt;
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

// The days of a read file, oldest first, in the form the journal stores them: dates as yyyymmdd
// numbers, notes as UTF-8 in one buffer, tags as places in one list of names. A hundred years
// of days are a few allocations, and go into the journal without becoming QStrings on the way.
// Reading a day as an ImportedDay builds its texts.
class ImportedDays
{
public:
    class const_iterator;

    [[nodiscard]] qsizetype size() const { return qsizetype(m_days.size()); }
    [[nodiscard]] bool isEmpty() const { return m_days.empty(); }
    [[nodiscard]] ImportedDay at(qsizetype i) const;
    [[nodiscard]] ImportedDay first() const { return at(0); }
    [[nodiscard]] ImportedDay last() const { return at(size() - 1); }
    [[nodiscard]] const_iterator begin() const;
    [[nodiscard]] const_iterator end() const;

    [[nodiscard]] qint32 dateAt(qsizetype i) const { return m_days[size_t(i)].date; }
    [[nodiscard]] int scoreAt(qsizetype i) const { return m_days[size_t(i)].score; }
    [[nodiscard]] QByteArrayView noteAt(qsizetype i) const
    {
        const Day &day = m_days[size_t(i)];
        return QByteArrayView((day.noteInFile ? m_file : m_notes).constData() + day.noteBegin,
                              day.noteSize);
    }
    // The note as the journal writes it between its quotes, when the file gave it in just that
    // form (most notes of this program's export): it is stored without being escaped again.
    [[nodiscard]] std::optional<QByteArrayView> noteJsonAt(qsizetype i) const
    {
        const Day &day = m_days[size_t(i)];
        if (day.jsonBegin == kJsonIsNote)
            return noteAt(i);
        if (day.jsonBegin < 0)
            return std::nullopt;
        return QByteArrayView((day.jsonInFile ? m_file : m_noteJson).constData() + day.jsonBegin,
                              day.jsonSize);
    }
    // The day's tags as places in tagNames(), in the order they were met.
    [[nodiscard]] std::span<const qint32> tagsAt(qsizetype i) const
    {
        const Day &day = m_days[size_t(i)];
        return std::span<const qint32>(m_tags).subspan(size_t(day.firstTag), size_t(day.tagCount));
    }
    // The day's id and times as the file gave them (this program's export); empty otherwise.
    [[nodiscard]] EntryStamps stampsAt(qsizetype i) const
    {
        const Day &day = m_days[size_t(i)];
        if (day.stampBegin < 0)
            return {};
        const char *at = m_stamps.constData() + day.stampBegin;
        return {QByteArrayView(at, day.idSize), QByteArrayView(at + day.idSize, day.createdSize),
                QByteArrayView(at + day.idSize + day.createdSize, day.updatedSize)};
    }
    // Each name once; a name here may be carried by no day.
    [[nodiscard]] const QStringList &tagNames() const { return m_tagNames; }

    // Leaves out the days dated after `latest` (yyyymmdd), and gives their dates in order.
    std::vector<qint32> dropAfter(qint32 latest);

    bool operator==(const ImportedDays &other) const;
    friend bool operator==(const ImportedDays &days, const QList<ImportedDay> &list);

private:
    friend class ImportDays;
    struct Day
    {
        qint32 date = 0;
        int score = 0;
        qsizetype noteBegin = 0;
        qsizetype noteSize = 0;
        qsizetype firstTag = 0;
        qsizetype tagCount = 0;
        qsizetype jsonBegin = kNoJson;
        qsizetype jsonSize = 0;
        // Whether the note, or its JSON form, is a place in the file rather than in the buffers.
        bool noteInFile = false;
        bool jsonInFile = false;
        qsizetype stampBegin = -1;
        int idSize = 0;
        int createdSize = 0;
        int updatedSize = 0;
    };
    static constexpr qsizetype kNoJson = -1;
    static constexpr qsizetype kJsonIsNote = -2;
    std::vector<Day> m_days;
    // The file read, when notes are places in it: a large export's notes are not copied.
    QByteArray m_file;
    QByteArray m_notes;
    QByteArray m_noteJson;
    QByteArray m_stamps;
    std::vector<qint32> m_tags;
    QStringList m_tagNames;
};

class ImportedDays::const_iterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = ImportedDay;
    using difference_type = qsizetype;
    using pointer = void;
    using reference = ImportedDay;

    const_iterator(const ImportedDays *days, qsizetype at)
        : m_days(days)
        , m_at(at)
    { }
    ImportedDay operator*() const { return m_days->at(m_at); }
    const_iterator &operator++()
    {
        ++m_at;
        return *this;
    }
    bool operator==(const const_iterator &other) const { return m_at == other.m_at; }

private:
    const ImportedDays *m_days;
    qsizetype m_at;
};

inline ImportedDays::const_iterator ImportedDays::begin() const
{
    return {this, 0};
}

inline ImportedDays::const_iterator ImportedDays::end() const
{
    return {this, size()};
}

// A mood word of a file that is none of the built-in five-level words ("Medium [-]", "bene"),
// with the rows that give it.
struct MoodWord
{
    QString word; // as first met
    int rows = 0;
    // The user's score for it, 1..10; 0 when none is given yet or the user skips it, and its
    // rows are left out.
    int score = 0;
    bool chosen = false; // whether the user has decided: a score or skipping

    // Words differing only in case or surrounding space are one.
    [[nodiscard]] static QString keyOf(QStringView word)
    {
        return word.trimmed().toString().toCaseFolded();
    }
    bool operator==(const MoodWord &) const = default;
};

// A read file: either `error` says why it cannot be imported, and it holds no day (a CSV file
// still tells its columns, so the user can choose others), or it holds at least one day.
struct ImportFile
{
    QString error;
    ImportFormat format = ImportFormat::AureloExport;
    // One per date, oldest first; this program's export in the order the journal held them,
    // by createdAt (the date deciding a tie).
    ImportedDays days;
    // The tags the file lists of its own (an export's custom tags), in file order: they come
    // along, in that order, whether or not a day carries them.
    QStringList listedTagNames;
    // The file's id of each of those tags, where it gave one.
    QStringList listedTagIds;
    std::optional<CsvColumns> columns;
    ScoreScale scale = ScoreScale::TenLevel;
    double scaleLow = 1; // the range read, for ScoreScale::Custom
    double scaleHigh = 10;
    // Whether some score went through the five-level table.
    bool usedScoreTable = false;
    // The mood words not in the table, in the order first met.
    QList<MoodWord> moodWords;
    // Rows read leniently (a stray quote), and which: the first few.
    int warnedCount = 0;
    QStringList warned;
    // Rows (CSV) or items (JSON) left out, and why: the first few of them.
    int skipped = 0;
    QStringList problems;
    // Rows or items that gave a date met earlier in the file, and were merged into that day.
    int merged = 0;
    // Rows or items taken with a part left out that could not be read, and which: the first few.
    int unreadCount = 0;
    QStringList unread;

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};
