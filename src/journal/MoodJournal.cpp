/*
 * Keeps the entries in insertion order and finds them by key. Three vectors run in parallel, so
 * one position describes the same entry in each, while a date-sorted index and a hash for keys of
 * other shapes lead from a key back to its position. A key sits in just one of the two, depending
 * on whether dateNumberOf gives a nonzero number. Adding an entry touches only the ends of the
 * vectors, but removing one renumbers the positions stored in both indexes.
 */
#include "MoodJournal.h"

#include "storage/json/JsonText.h"

#include <algorithm>

// The bound is the first slot not before the date, so equality must still be checked: with
// 20250101 and 20250105 indexed, 20250103 lands on 20250105 and gives -1.
qsizetype MoodJournal::positionOf(qint32 dateNumber) const
{
    const auto it =
        std::lower_bound(m_index.begin(), m_index.end(), dateNumber,
                         [](const auto &slot, qint32 date) { return slot.first < date; });
    return it != m_index.end() && it->first == dateNumber ? it->second : -1;
}

// Testing one slot is enough: if the earliest date from `first` on is past `last`, so are those
// after it. A range with `first` after `last` gives false.
bool MoodJournal::hasDateIn(qint32 first, qint32 last) const
{
    const auto it =
        std::lower_bound(m_index.begin(), m_index.end(), first,
                         [](const auto &slot, qint32 date) { return slot.first < date; });
    return it != m_index.end() && it->first <= last;
}

// Does not look for duplicates; callers must have ruled out that the date is already indexed.
void MoodJournal::insertIndex(qint32 dateNumber, qsizetype position)
{
    // Dates usually arrive in order, so most inserts go at the end.
    if (m_index.empty() || m_index.back().first < dateNumber) {
        m_index.emplace_back(dateNumber, position);
        return;
    }
    const auto it =
        std::lower_bound(m_index.begin(), m_index.end(), dateNumber,
                         [](const auto &slot, qint32 date) { return slot.first < date; });
    m_index.insert(it, {dateNumber, position});
}

qsizetype MoodJournal::indexOf(QStringView key) const
{
    // A number of 0 means the key is not date-shaped, so only the hash can hold it.
    if (const qint32 number = dateNumberOf(key))
        return positionOf(number);
    return m_otherIndex.isEmpty() ? -1 : m_otherIndex.value(key.toString(), -1);
}

// The pointer leads into m_entries, so it must not be kept across a call that adds or removes
// entries.
const MoodEntry *MoodJournal::find(QStringView key) const
{
    const qsizetype at = indexOf(key);
    return at < 0 ? nullptr : &m_entries[size_t(at)];
}

const MoodEntry *MoodJournal::findDate(qint32 dateNumber) const
{
    const qsizetype at = positionOf(dateNumber);
    return at < 0 ? nullptr : &m_entries[size_t(at)];
}

QString MoodJournal::keyAt(qsizetype i) const
{
    const qint32 number = m_keyNumbers[size_t(i)];
    return number ? dateKeyOf(number) : m_otherKeys[size_t(i)];
}

void MoodJournal::put(const QString &key, MoodEntry entry)
{
    const qsizetype existing = indexOf(key);
    if (existing >= 0) {
        m_entries[size_t(existing)] = std::move(entry);
        return;
    }
    // Taken before the push_backs below, so it is the position the new entry will get.
    const auto at = qsizetype(m_entries.size());
    const qint32 number = dateNumberOf(QStringView(key));
    if (number)
        insertIndex(number, at);
    else
        m_otherIndex.insert(key, at);
    m_keyNumbers.push_back(number);
    m_otherKeys.push_back(number ? QString() : key);
    m_entries.push_back(std::move(entry));
}

// Refuses 0, because 0 in m_keyNumbers marks a key held as text. `entry` is moved from only after
// both refusals.
bool MoodJournal::append(qint32 dateNumber, MoodEntry &&entry)
{
    const auto at = qsizetype(m_entries.size());
    if (!dateNumber)
        return false;
    // A date later than the last indexed one cannot be taken, so loading in order skips the
    // search.
    if (!m_index.empty() && m_index.back().first >= dateNumber && positionOf(dateNumber) >= 0)
        return false;
    insertIndex(dateNumber, at);
    m_keyNumbers.push_back(dateNumber);
    m_otherKeys.emplace_back();
    m_entries.push_back(std::move(entry));
    return true;
}

void MoodJournal::putDate(qint32 dateNumber, MoodEntry entry)
{
    const qsizetype existing = positionOf(dateNumber);
    if (existing >= 0)
        m_entries[size_t(existing)] = std::move(entry);
    else
        append(dateNumber, std::move(entry));
}

bool MoodJournal::remove(QStringView key)
{
    const qsizetype at = indexOf(key);
    if (at < 0)
        return false;
    // The index slot goes first, since finding it needs the key that the erases below take away.
    if (const qint32 number = m_keyNumbers[size_t(at)])
        std::erase_if(m_index, [number](const auto &slot) { return slot.first == number; });
    else
        m_otherIndex.remove(m_otherKeys[size_t(at)]);
    m_entries.erase(m_entries.begin() + at);
    m_keyNumbers.erase(m_keyNumbers.begin() + at);
    m_otherKeys.erase(m_otherKeys.begin() + at);
    // Entries behind the gap moved down by one: removing position 1 of 4 turns positions 2 and 3
    // into 1 and 2. Slot order depends on dates alone and stays valid.
    for (auto &slot : m_index)
        if (slot.second > at)
            --slot.second;
    for (auto i = m_otherIndex.begin(); i != m_otherIndex.end(); ++i)
        if (*i > at)
            --*i;
    return true;
}

void MoodJournal::clear()
{
    m_entries.clear();
    m_keyNumbers.clear();
    m_otherKeys.clear();
    m_index.clear();
    m_otherIndex.clear();
}

void MoodJournal::reserve(qsizetype count)
{
    m_entries.reserve(size_t(count));
    m_keyNumbers.reserve(size_t(count));
    m_otherKeys.reserve(size_t(count));
    m_index.reserve(size_t(count));
}

void MoodJournal::appendQuotedKey(QByteArray &out, qsizetype i) const
{
    // A date key is digits and hyphens, so it needs no escaping; other keys can hold any text.
    const qint32 number = m_keyNumbers[size_t(i)];
    if (number) {
        out.append('"');
        appendDateKeyOf(out, number);
        out.append('"');
        return;
    }
    JsonText::appendString(out, QStringView(m_otherKeys[size_t(i)]));
}

// The indexes follow from the keys and are not compared. Order counts: the same days added in
// another order make an unequal journal.
bool MoodJournal::operator==(const MoodJournal &other) const
{
    return m_keyNumbers == other.m_keyNumbers && m_otherKeys == other.m_otherKeys &&
           m_entries == other.m_entries;
}
