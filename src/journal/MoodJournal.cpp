#include "MoodJournal.h"

#include "JsonText.h"

namespace {

QByteArray entryJson(const MoodEntry &entry)
{
    QByteArray out;
    out.reserve(160 + entry.note.size() * 3);
    out.append("{\"id\":");
    JsonText::appendString(out, QStringView(entry.id));
    out.append(",\"entryDate\":");
    JsonText::appendString(out, QStringView(entry.entryDate));
    out.append(",\"score\":").append(QByteArray::number(entry.score));
    out.append(",\"note\":");
    JsonText::appendString(out, QStringView(entry.note));
    out.append(",\"tagIds\":");
    JsonText::appendStringList(out, entry.tagIds);
    out.append(",\"createdAt\":");
    JsonText::appendString(out, QStringView(entry.createdAt));
    out.append(",\"updatedAt\":");
    JsonText::appendString(out, QStringView(entry.updatedAt));
    out.append('}');
    return out;
}

} // namespace

const MoodEntry *MoodJournal::find(const QString &date) const
{
    const auto it = m_index.constFind(date);
    return it == m_index.cend() ? nullptr : &m_entries[size_t(*it)];
}

void MoodJournal::put(const QString &date, MoodEntry entry)
{
    putVerbatim(date, std::move(entry), QByteArray());
}

void MoodJournal::putVerbatim(const QString &date, MoodEntry entry, QByteArray storedJson)
{
    const auto it = m_index.constFind(date);
    if (it != m_index.cend()) {
        const auto at = size_t(*it);
        m_entries[at] = std::move(entry);
        m_json[at] = std::move(storedJson);
        return;
    }
    m_index.insert(date, qsizetype(m_entries.size()));
    m_keys.push_back(date);
    m_entries.push_back(std::move(entry));
    m_json.push_back(std::move(storedJson));
}

bool MoodJournal::remove(const QString &date)
{
    const auto it = m_index.constFind(date);
    if (it == m_index.cend())
        return false;
    const auto at = size_t(*it);
    m_index.erase(it);
    m_keys.erase(m_keys.begin() + qsizetype(at));
    m_entries.erase(m_entries.begin() + qsizetype(at));
    m_json.erase(m_json.begin() + qsizetype(at));
    for (auto i = m_index.begin(); i != m_index.end(); ++i) {
        if (size_t(*i) > at)
            --*i;
    }
    return true;
}

void MoodJournal::clear()
{
    m_keys.clear();
    m_entries.clear();
    m_json.clear();
    m_index.clear();
}

void MoodJournal::reserve(qsizetype count)
{
    m_keys.reserve(size_t(count));
    m_entries.reserve(size_t(count));
    m_json.reserve(size_t(count));
    m_index.reserve(count);
}

const QByteArray &MoodJournal::jsonAt(qsizetype i) const
{
    QByteArray &cached = m_json[size_t(i)];
    if (cached.isEmpty())
        cached = entryJson(m_entries[size_t(i)]);
    return cached;
}

bool MoodJournal::operator==(const MoodJournal &other) const
{
    return m_keys == other.m_keys && m_entries == other.m_entries;
}
