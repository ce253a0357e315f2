#pragma once

#include "MoodEntry.h"

#include <QByteArray>
#include <QHash>

#include <span>
#include <vector>

// The journal: date key → MoodEntry, in the order the dates were added. Replacing a date's entry
// keeps its place; a new date goes to the end. That order is data: it breaks ties in the
// statistics and is the order of the stored object.
//
// Each entry's stored JSON text is cached beside it, so writing the journal after one change
// serialises only that entry.
class MoodJournal
{
public:
    [[nodiscard]] bool isEmpty() const { return m_entries.empty(); }
    [[nodiscard]] qsizetype size() const { return qsizetype(m_entries.size()); }
    [[nodiscard]] bool contains(const QString &date) const { return m_index.contains(date); }
    [[nodiscard]] const MoodEntry *find(const QString &date) const;

    // The entries in map order: the journal's entry list.
    [[nodiscard]] std::span<const MoodEntry> entries() const { return m_entries; }
    [[nodiscard]] const QString &keyAt(qsizetype i) const { return m_keys[size_t(i)]; }

    void put(const QString &date, MoodEntry entry);
    bool remove(const QString &date);
    void clear();
    void reserve(qsizetype count);

    // The stored text of the entry at `i`: its cached form, serialised when missing.
    [[nodiscard]] const QByteArray &jsonAt(qsizetype i) const;
    // Puts an entry whose stored text must be written back as it was read, e.g. one with members
    // this version does not know.
    void putVerbatim(const QString &date, MoodEntry entry, QByteArray storedJson);

    bool operator==(const MoodJournal &other) const;

private:
    std::vector<QString> m_keys;
    std::vector<MoodEntry> m_entries;
    mutable std::vector<QByteArray> m_json;
    QHash<QString, qsizetype> m_index;
};
