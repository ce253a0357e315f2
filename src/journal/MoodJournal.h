#pragma once

#include "MoodEntry.h"

#include <QByteArray>
#include <QHash>

#include <span>
#include <vector>

// The journal: date key → MoodEntry, in the order the dates were added. Replacing a date's entry
// keeps its place; a new date goes to the end. That order is data: it breaks ties in the
// statistics and is the order of the stored object.
class MoodJournal
{
public:
    [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
    [[nodiscard]] qsizetype size() const { return qsizetype(m_entries.size()); }
    [[nodiscard]] bool contains(QStringView key) const { return find(key) != nullptr; }
    [[nodiscard]] const MoodEntry *find(QStringView key) const;
    // The entry under the key of a yyyymmdd number; the statistics look days up this way.
    [[nodiscard]] const MoodEntry *findDate(qint32 dateNumber) const;

    // The entries in map order: the journal's entry list.
    [[nodiscard]] std::span<const MoodEntry> entries() const { return m_entries; }
    // Each entry whose key is a date, latest key first, read off the date index without sorting.
    // Entries under keys of another shape are left out.
    template <typename Visit> void forEachLatestFirst(Visit &&visit) const
    {
        for (auto slot = m_index.rbegin(); slot != m_index.rend(); ++slot)
            visit(m_entries[size_t(slot->second)]);
    }
    // The yyyymmdd numbers of the keys that are dates, latest first, for as long as `visit`
    // returns true.
    template <typename Visit> void whileDatesLatestFirst(Visit &&visit) const
    {
        for (auto slot = m_index.rbegin(); slot != m_index.rend() && visit(slot->first); ++slot) {
        }
    }
    [[nodiscard]] QString keyAt(qsizetype i) const;
    // The yyyymmdd number of the earliest dated key; 0 without one.
    [[nodiscard]] qint32 firstDateNumber() const
    {
        return m_index.empty() ? 0 : m_index.front().first;
    }
    // Whether a dated key lies between the two yyyymmdd numbers, both included.
    [[nodiscard]] bool hasDateIn(qint32 first, qint32 last) const;
    // The yyyymmdd number of entry `i`'s key; 0 for a key of another shape.
    [[nodiscard]] qint32 keyNumberAt(qsizetype i) const { return m_keyNumbers[size_t(i)]; }

    // Puts `entry` under `key`; the key is almost always the entry's own date.
    void put(const QString &key, MoodEntry entry);
    // Appends an entry under the key of a yyyymmdd number; false, leaving `entry` as it is,
    // when that key is taken.
    bool append(qint32 dateNumber, MoodEntry &&entry);
    // Puts `entry` under the key of a yyyymmdd number, as put does.
    void putDate(qint32 dateNumber, MoodEntry entry);
    bool remove(QStringView key);
    void clear();
    void reserve(qsizetype count);

    // The key of entry `i` as a quoted JSON text, appended to `out`.
    void appendQuotedKey(QByteArray &out, qsizetype i) const;

    bool operator==(const MoodJournal &other) const;

private:
    [[nodiscard]] qsizetype indexOf(QStringView key) const;
    [[nodiscard]] qsizetype positionOf(qint32 dateNumber) const;
    void insertIndex(qint32 dateNumber, qsizetype position);

    std::vector<MoodEntry> m_entries;
    // Each key is held as its yyyymmdd number; a key of any other shape (0 there) as its text.
    std::vector<qint32> m_keyNumbers;
    std::vector<QString> m_otherKeys;
    // (date number, position) ordered by date: loading a journal, whose dates mostly come in
    // order, then costs one pass, and a lookup a binary search.
    std::vector<std::pair<qint32, qsizetype>> m_index;
    QHash<QString, qsizetype> m_otherIndex;
};
