#pragma once

#include "ImportDates.h"
#include "ImportedJournal.h"
#include "MoodStore.h"

#include <QHash>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

// Gathers the days of a file while it is read. A date given more than once becomes one day: its
// score the mean of all its scores (on the 1..10 scale, rounded half up), its notes joined by a
// blank line in the order of their times where each has one, else in file order, its tags each
// once in the order first met.
class ImportDays
{
public:
    // The longest note a day may have, the journal's own bound. A longer note leaves its row
    // out; a merged day's notes stop at it.
    static constexpr int kMostNoteCharacters = MoodStore::kMaxNoteLength;
    [[nodiscard]] static bool noteFits(QStringView note);
    [[nodiscard]] static bool noteFits(QByteArrayView utf8);
    [[nodiscard]] static QString noteTooLong();

    // `score` is already on the 1..10 scale; `date` a yyyymmdd number.
    void add(qint32 date, int score, const QString &note, const QStringList &tagNames,
             const EntryStamps &stamps = {});
    // The same with the note as UTF-8 and each tag as its place (see placeOfName); `noteJson`,
    // when given, is the note as the journal writes it between quotes.
    void add(qint32 date, int score, QByteArrayView note, std::span<const qint32> tags,
             std::optional<QByteArrayView> noteJson = std::nullopt,
             const EntryStamps &stamps = {}, qint64 time = ImportDates::kNoTime);
    // Days of a restore: they keep the order of their createdAt (the date deciding a tie).
    void keepOrderOfCreation() { m_byCreation = true; }
    // The file the notes given to add() may be views into: those stay places in it, kept with
    // the days, instead of being copied.
    void setFile(const QByteArray &file) { m_file = file; }
    // The place of a tag name among the names of the days, given it when it has none yet.
    qint32 placeOfName(const QString &name);
    // Room for `days` days of `noteBytes` bytes of notes and `tags` tags in all.
    void reserve(qsizetype days, qsizetype noteBytes, qsizetype tags);
    // A row or item left out; the first few reasons are kept for the preview.
    void skip(const QString &reason);
    // A part of a row or item taken that could not be read; the first few are kept likewise.
    void note(const QString &what);

    // Moves the days into `file`, oldest first; when there are none, sets its error instead.
    void finish(ImportFile &file);

private:
    struct Day
    {
        qint32 date = 0;
        int scoreSum = 0;
        int scoreCount = 0;
        qsizetype noteBegin = 0;
        qsizetype noteSize = 0;
        qsizetype firstTag = 0;
        qsizetype tagCount = 0;
        qsizetype jsonBegin = ImportedDays::kNoJson;
        qsizetype jsonSize = 0;
        bool noteInFile = false;
        bool jsonInFile = false;
        qsizetype stampBegin = -1;
        int idSize = 0;
        int createdSize = 0;
        int updatedSize = 0;
        // With notes merged into it: their size joined, and their characters once counted.
        bool joined = false;
        qsizetype joinedBytes = 0;
        qsizetype joinedCharacters = -1;
        qint64 noteTime = ImportDates::kNoTime;
    };
    // A note given to add(), in the file or in the buffer.
    struct Note
    {
        qsizetype begin = 0;
        qsizetype size = 0;
        bool inFile = false;
        qint64 time = ImportDates::kNoTime;
    };
    [[nodiscard]] bool isInFile(QByteArrayView text) const;
    [[nodiscard]] QByteArrayView noteOf(const Note &note) const;
    // Whether the date continues the strict order, rising or falling, of the dates so far.
    [[nodiscard]] bool continuesOrder(qint32 date);
    // Takes the day whose tags were just appended to the buffer.
    void addAppended(qint32 date, int score, const Note &note, qsizetype firstTag);
    // Gives the day just added, when it is a new one, the stamps of the file.
    void stamp(size_t daysBefore, const EntryStamps &stamps);
    void merge(size_t at, int score, const Note &note, qsizetype firstTag);
    // Writes each merged day's notes joined, in time or file order, once: merging stays linear.
    void joinNotes();
    // A note merged into the day at m_days[day], after those before it.
    struct MergedNote
    {
        size_t day = 0;
        Note note;
    };
    std::vector<MergedNote> m_mergedNotes;

    std::vector<Day> m_days;
    QByteArray m_file;
    QByteArray m_notes;
    QByteArray m_noteJson;
    QByteArray m_stamps;
    bool m_byCreation = false;
    // The JSON form of the note being added, for addAppended.
    qsizetype m_jsonBegin = ImportedDays::kNoJson;
    qsizetype m_jsonSize = 0;
    bool m_jsonInFile = false;
    std::vector<qint32> m_tags;
    QStringList m_tagNames;
    QHash<QString, qint32> m_placeOfName;
    // Built only once a date breaks the order: until then no date can have come before.
    QHash<qint32, size_t> m_byDate;
    bool m_indexed = false;
    int m_direction = 0; // of the dates so far: 1 rising, -1 falling, 0 not yet known
    int m_skipped = 0;
    int m_merged = 0;
    QStringList m_problems;
    int m_unreadCount = 0;
    QStringList m_unread;
};


// Tag names of one field, split on any of `separators`, trimmed, empty and repeated ones left out.
[[nodiscard]] QStringList splitTagNames(QStringView field, QStringView separators);
