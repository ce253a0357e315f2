/*
 * Collects dated rows into one record per date and hands them over as a compact block of days.
 * Each add appends its note and tags to shared buffers and then goes through addAppended, which
 * either starts a new day or merges the row into the day already held. Days hold offsets into
 * those buffers or into the file's own bytes, so the buffers may grow while days are added but
 * must not be reordered. Notes merged into a day wait in a list until finish, which joins them,
 * settles the order of the days, works out the mean scores and moves the buffers out. The file has
 * to be set before notes that are views into it are added, or they are copied.
 */
#include "ImportDays.h"

#include "MoodEntry.h"
#include "base/TrimmedText.h"
#include "base/Utf8Text.h"

#include <QDate>

#include <algorithm>
#include <cstring>

namespace {

// Bounds the problems and the unread parts separately; the counters beside them go on past it.
constexpr int kProblemsKept = 20;

} // namespace

// Strict order proves a date new without a lookup. After 20250612 and 20250611 the direction is
// -1, so 20250610 continues it and 20250613 breaks it. A repeat of the last date breaks it too,
// which sends the row on to the index and so to a merge.
bool ImportDays::continuesOrder(qint32 date)
{
    if (m_days.empty())
        return true;
    const qint32 last = m_days.back().date;
    if (date == last)
        return false;
    const int direction = date > last ? 1 : -1;
    if (m_direction == 0)
        m_direction = direction;
    return direction == m_direction;
}

// Names are only ever appended, so a place once given out stays valid for the tags stored with it.
qint32 ImportDays::placeOfName(const QString &name)
{
    const auto found = m_placeOfName.constFind(name);
    if (found != m_placeOfName.cend())
        return *found;
    const auto place = qint32(m_tagNames.size());
    m_tagNames.append(name);
    m_placeOfName.insert(name, place);
    return place;
}

// Tells by address, not by content: equal bytes held elsewhere are not in the file. Addresses are
// compared as numbers because ordering pointers into different buffers is not defined. An empty
// text counts as outside, which costs nothing to copy.
bool ImportDays::isInFile(QByteArrayView text) const
{
    if (m_file.isEmpty() || text.isEmpty())
        return false;
    const auto begin = quintptr(m_file.constData());
    const auto at = quintptr(text.data());
    return at >= begin && at + quintptr(text.size()) <= begin + quintptr(m_file.size());
}

// The view points into a buffer that may move when it grows, so use it before anything is appended
// to m_notes.
QByteArrayView ImportDays::noteOf(const Note &note) const
{
    return QByteArrayView((note.inFile ? m_file : m_notes).constData() + note.begin, note.size);
}

// The note and tags go into the buffers first because addAppended works out the tag count from the
// buffer's end. No JSON form is given here: the fields for it are at their none values between
// calls.
void ImportDays::add(qint32 date, int score, const QString &note, const QStringList &tagNames,
                     const EntryStamps &stamps)
{
    const qsizetype noteBegin = m_notes.size();
    m_notes.append(note.toUtf8());
    const auto firstTag = qsizetype(m_tags.size());
    for (const QString &name : tagNames)
        m_tags.push_back(placeOfName(name));
    const size_t before = m_days.size();
    addAppended(date, score, {noteBegin, m_notes.size() - noteBegin, false}, firstTag);
    stamp(before, stamps);
}

void ImportDays::stamp(size_t daysBefore, const EntryStamps &stamps)
{
    // An unchanged number of days means the row was merged, so the day keeps the stamps of the row
    // that began it.
    if (m_days.size() == daysBefore ||
        (stamps.id.isEmpty() && stamps.createdAt.isEmpty() && stamps.updatedAt.isEmpty()))
        return;
    Day &day = m_days.back();
    // The three texts lie end to end with only their sizes kept: with sizes 10, 24 and 24 the
    // creation time starts 10 bytes after stampBegin and the update time 34 after it.
    day.stampBegin = m_stamps.size();
    day.idSize = int(stamps.id.size());
    day.createdSize = int(stamps.createdAt.size());
    day.updatedSize = int(stamps.updatedAt.size());
    // Three appends a day cost more than the copies: room is made once, as for the notes.
    m_stamps.resize(day.stampBegin + stamps.id.size() + stamps.createdAt.size() +
                    stamps.updatedAt.size());
    char *at = m_stamps.data() + day.stampBegin;
    for (const QByteArrayView part : {stamps.id, stamps.createdAt, stamps.updatedAt}) {
        // An empty view may hold a null pointer, which memcpy must not be given even for no bytes.
        if (!part.isEmpty())
            std::memcpy(at, part.data(), size_t(part.size()));
        at += part.size();
    }
}

void ImportDays::add(qint32 date, int score, QByteArrayView note, std::span<const qint32> tags,
                     std::optional<QByteArrayView> noteJson, const EntryStamps &stamps,
                     qint64 time)
{
    const size_t before = m_days.size();
    // The begin is the end of the buffer, right for a copied note; one in the file has it replaced
    // by its offset there.
    Note kept{m_notes.size(), note.size(), isInFile(note), time};
    if (kept.inFile) {
        kept.begin = note.data() - m_file.constData();
    } else {
        // QByteArray::append costs more than the copy itself, day after day.
        m_notes.resize(kept.begin + note.size());
        if (!note.isEmpty())
            std::memcpy(m_notes.data() + kept.begin, note.data(), size_t(note.size()));
    }
    const auto firstTag = qsizetype(m_tags.size());
    m_tags.insert(m_tags.end(), tags.begin(), tags.end());
    m_jsonBegin = ImportedDays::kNoJson;
    m_jsonSize = 0;
    m_jsonInFile = false;
    // When the JSON form is the note itself, a marker stands for it and no second place is kept.
    // The pointers are compared first, which spares comparing the bytes when both are the same
    // view.
    if (noteJson && noteJson->size() == note.size() &&
        (noteJson->data() == note.data() || *noteJson == note)) {
        m_jsonBegin = ImportedDays::kJsonIsNote;
    } else if (noteJson && isInFile(*noteJson)) {
        m_jsonBegin = noteJson->data() - m_file.constData();
        m_jsonSize = noteJson->size();
        m_jsonInFile = true;
    } else if (noteJson) {
        m_jsonBegin = m_noteJson.size();
        m_jsonSize = noteJson->size();
        m_noteJson.append(*noteJson);
    }
    addAppended(date, score, kept, firstTag);
    stamp(before, stamps);
    // Cleared again because the other add does not set these: its next note would otherwise be
    // given this one's JSON form.
    m_jsonBegin = ImportedDays::kNoJson;
    m_jsonSize = 0;
    m_jsonInFile = false;
}

void ImportDays::addAppended(qint32 date, int score, const Note &note, qsizetype firstTag)
{
    Day day{date,
            score,
            1,
            note.begin,
            note.size,
            firstTag,
            qsizetype(m_tags.size()) - firstTag,
            m_jsonBegin,
            m_jsonSize,
            note.inFile,
            m_jsonInFile};
    day.noteTime = note.time;
    if (!m_indexed) {
        if (continuesOrder(date)) {
            m_days.push_back(day);
            return;
        }
        // The first date out of order indexes every day so far, and from then on each date is
        // looked up. The index holds positions in m_days, which stay right because days are only
        // appended until finish.
        m_byDate.reserve(qsizetype(m_days.size()) * 2);
        for (size_t i = 0; i < m_days.size(); ++i)
            m_byDate.insert(m_days[i].date, i);
        m_indexed = true;
    }
    const auto found = m_byDate.constFind(date);
    if (found == m_byDate.cend()) {
        m_byDate.insert(date, m_days.size());
        m_days.push_back(day);
        return;
    }
    ++m_merged;
    merge(*found, score, note, firstTag);
}

bool ImportDays::noteFits(QStringView note)
{
    return note.size() <= kMostNoteCharacters || visibleLength(note) <= kMostNoteCharacters;
}

bool ImportDays::noteFits(QByteArrayView utf8)
{
    // A character is a byte at least: most notes are told by their size alone.
    return utf8.size() <= kMostNoteCharacters ||
           visibleLength(textFromUtf8(utf8)) <= kMostNoteCharacters;
}

QString ImportDays::noteTooLong()
{
    return QStringLiteral("备注超过 %1 字").arg(kMostNoteCharacters);
}

// The notes merged are only noted here, and joined once at the end: a date given thousands of
// times is not written anew on each.
void ImportDays::merge(size_t at, int score, const Note &note, qsizetype firstTag)
{
    Day &day = m_days[at];
    // Sum and count are kept instead of a running mean, so rounding happens once: 7, 7 and 8 give
    // 22 over 3, and finish makes (44 + 3) / 6 = 7.
    day.scoreSum += score;
    ++day.scoreCount;
    // A day without a note so far takes this one whole, by its place and with its JSON form, so
    // nothing needs joining.
    if (note.size > 0 && day.noteSize == 0 && !day.joined) {
        day.noteBegin = note.begin;
        day.noteSize = note.size;
        day.noteInFile = note.inFile;
        day.noteTime = note.time;
        day.jsonBegin = m_jsonBegin;
        day.jsonSize = m_jsonSize;
        day.jsonInFile = m_jsonInFile;
    } else if (note.size > 0) {
        if (!day.joined) {
            day.joined = true;
            day.joinedBytes = day.noteSize;
        }
        // The 2 is the blank line put between notes: 10 bytes and 20 bytes join to 32. While the
        // bytes stay within the bound the characters do too, and no counting is needed.
        const qsizetype bytes = day.joinedBytes + 2 + note.size;
        bool fits = bytes <= kMostNoteCharacters;
        if (!fits) {
            if (day.joinedCharacters < 0) {
                // Counted from the start only once a day, when its bytes first pass the bound;
                // later notes add to the count.
                day.joinedCharacters =
                    visibleLength(textFromUtf8(noteOf({day.noteBegin, day.noteSize, day.noteInFile})));
                for (const MergedNote &merged : m_mergedNotes) {
                    if (merged.day == at)
                        day.joinedCharacters += 2 + visibleLength(textFromUtf8(noteOf(merged.note)));
                }
            }
            const qsizetype characters =
                day.joinedCharacters + 2 + visibleLength(textFromUtf8(noteOf(note)));
            fits = characters <= kMostNoteCharacters;
            if (fits)
                day.joinedCharacters = characters;
        } else if (day.joinedCharacters >= 0) {
            // A refused note leaves joinedBytes as it was, so a shorter one can still fit by bytes
            // after the count was made, and the count has to follow it.
            day.joinedCharacters += 2 + visibleLength(textFromUtf8(noteOf(note)));
        }
        if (fits) {
            day.joinedBytes = bytes;
            m_mergedNotes.push_back({at, note});
        } else {
            // The parameter hides the method of the same name, hence this->. Only the note is
            // refused: the row's score is already counted and its tags are still merged.
            this->note(QStringLiteral("%1：合并后的备注将超过 %2 字，多出的备注没有并入")
                           .arg(dateKeyOf(day.date))
                           .arg(kMostNoteCharacters));
        }
    }
    // The row's tags are the last in the buffer. They are taken off and only those the day lacks
    // are put back.
    const std::vector<qint32> added(m_tags.begin() + firstTag, m_tags.end());
    m_tags.resize(size_t(firstTag));
    for (const qint32 place : added) {
        // Found anew for each tag, since an insertion may move the buffer.
        const auto held = m_tags.begin() + day.firstTag;
        if (std::find(held, held + day.tagCount, place) != held + day.tagCount)
            continue;
        // A day's tags must lie side by side. With day A's tags 1, 2 followed by day B's 3,
        // merging 2, 4 into A skips 2, copies 1, 2 to the end and adds 4: the buffer is 1, 2, 3,
        // 1, 2, 4 and A starts at 3 with three tags. Its old range stays behind unused.
        if (day.firstTag + day.tagCount != qsizetype(m_tags.size())) {
            // Copied aside because a vector may not insert a range of its own elements.
            const std::vector<qint32> copy(held, held + day.tagCount);
            day.firstTag = qsizetype(m_tags.size());
            m_tags.insert(m_tags.end(), copy.begin(), copy.end());
        }
        m_tags.push_back(place);
        ++day.tagCount;
    }
}

void ImportDays::reserve(qsizetype days, qsizetype noteBytes, qsizetype tags)
{
    m_days.reserve(size_t(days));
    m_notes.reserve(noteBytes);
    m_tags.reserve(size_t(tags));
    if (m_byCreation)
        m_stamps.reserve(days * 96); // an id and two times, as this program writes them
}

void ImportDays::skip(const QString &reason)
{
    ++m_skipped;
    if (m_problems.size() < kProblemsKept)
        m_problems.append(reason);
}

void ImportDays::note(const QString &what)
{
    ++m_unreadCount;
    if (m_unread.size() < kProblemsKept)
        m_unread.append(what);
}

void ImportDays::joinNotes()
{
    if (m_mergedNotes.empty())
        return;
    // Groups the notes by day; being stable, it keeps those of one day in the order they were
    // added.
    std::stable_sort(m_mergedNotes.begin(), m_mergedNotes.end(),
                     [](const MergedNote &a, const MergedNote &b) { return a.day < b.day; });
    qsizetype room = 0;
    for (const Day &day : m_days)
        room += day.joined ? day.joinedBytes : 0;
    m_notes.reserve(m_notes.size() + room);
    std::vector<Note> parts;
    QByteArray joined;
    for (auto it = m_mergedNotes.cbegin(); it != m_mergedNotes.cend();) {
        Day &day = m_days[it->day];
        // The day's own note comes first, then those merged into it. None is empty, so the joined
        // size is the one merge reckoned.
        parts.assign(1, {day.noteBegin, day.noteSize, day.noteInFile, day.noteTime});
        for (; it != m_mergedNotes.cend() && &m_days[it->day] == &day; ++it)
            parts.push_back(it->note);
        // One note without a time leaves the whole day in file order, since it could not be placed
        // among the others.
        if (std::all_of(parts.cbegin(), parts.cend(),
                        [](const Note &part) { return part.time != ImportDates::kNoTime; }))
            std::stable_sort(parts.begin(), parts.end(),
                             [](const Note &a, const Note &b) { return a.time < b.time; });
        // Built aside: appending a view of m_notes to m_notes could read what it moved.
        joined.clear();
        for (const Note &part : parts) {
            if (!joined.isEmpty())
                joined.append("\n\n");
            joined.append(noteOf(part));
        }
        day.noteBegin = m_notes.size();
        day.noteSize = joined.size();
        m_notes.append(joined);
        day.noteInFile = false;
        // The JSON form belonged to the first note alone and no longer matches the joined text.
        day.jsonBegin = ImportedDays::kNoJson;
        day.jsonSize = 0;
        day.jsonInFile = false;
    }
    m_mergedNotes.clear();
}

void ImportDays::finish(ImportFile &file)
{
    // Must run before the days are sorted, as the merged notes name their days by position.
    joinNotes();
    file.unreadCount = m_unreadCount;
    file.unread = m_unread;
    file.skipped = m_skipped;
    file.merged = m_merged;
    file.problems = m_problems;
    if (m_days.empty()) {
        file.error = m_problems.isEmpty()
                         ? QStringLiteral("文件里没有可以导入的日子")
                         : QStringLiteral("文件里没有可以导入的日子。") + m_problems.first();
        // With no days, file.days is left untouched; the counts and reasons above have been handed
        // over already.
        return;
    }
    if (m_byCreation) {
        // The export writes times in one form, so their texts sort as the times do; the dates
        // are distinct by now, so (createdAt, date) orders the days wholly. An export is mostly
        // in that order already, and the days are large: only their places are sorted.
        const auto created = [this](const Day &day) {
            // A day without stamps gives an empty text, which sorts before every time.
            return day.stampBegin < 0 ? QByteArrayView()
                                      : QByteArrayView(m_stamps.constData() + day.stampBegin +
                                                           day.idSize,
                                                       day.createdSize);
        };
        const auto before = [&](const Day &a, const Day &b) {
            const int order = created(a).compare(created(b));
            return order < 0 || (order == 0 && a.date < b.date);
        };
        if (!std::is_sorted(m_days.begin(), m_days.end(), before)) {
            // The first sixteen bytes of a time, as numbers, tell most pairs apart without a
            // call to compare: a text shorter than another it begins sorts first, as with 0s.
            struct Key
            {
                quint64 high;
                quint64 low;
                quint32 day;
            };
            // Packs eight bytes with the first one highest, so comparing numbers orders as
            // comparing bytes does. Bytes past the end count as 0: "AB" becomes
            // 0x4142000000000000.
            const auto word = [](QByteArrayView text, qsizetype from) {
                quint64 value = 0;
                for (qsizetype i = from; i < from + 8; ++i)
                    value = (value << 8) | (i < text.size() ? uchar(text[i]) : 0u);
                return value;
            };
            std::vector<Key> keys(m_days.size());
            for (size_t i = 0; i < keys.size(); ++i) {
                const QByteArrayView text = created(m_days[i]);
                keys[i] = {word(text, 0), word(text, 8), quint32(i)};
            }
            std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
                if (a.high != b.high)
                    return a.high < b.high;
                if (a.low != b.low)
                    return a.low < b.low;
                // Texts alike in their first sixteen bytes, as two ISO times within one minute
                // are, need the full comparison, which ends with the date.
                return before(m_days[a.day], m_days[b.day]);
            });
            std::vector<Day> sorted;
            sorted.reserve(m_days.size());
            for (const Key &key : keys)
                sorted.push_back(m_days[key.day]);
            m_days = std::move(sorted);
        }
    } else if (!m_indexed && m_direction < 0) {
        // Without an index the dates ran strictly one way: falling ones need only turning round,
        // and rising ones are in order already.
        std::reverse(m_days.begin(), m_days.end());
    } else if (m_indexed) {
        std::sort(m_days.begin(), m_days.end(),
                  [](const Day &a, const Day &b) { return a.date < b.date; });
    }
    ImportedDays days;
    days.m_days.reserve(m_days.size());
    for (const Day &day : m_days) {
        // Half up: the mean of 7 and 8 is 8.
        const int score = (2 * day.scoreSum + day.scoreCount) / (2 * day.scoreCount);
        days.m_days.push_back({day.date, score, day.noteBegin, day.noteSize, day.firstTag,
                               day.tagCount, day.jsonBegin, day.jsonSize, day.noteInFile,
                               day.jsonInFile, day.stampBegin, day.idSize, day.createdSize,
                               day.updatedSize});
    }
    // The file's bytes are kept with the days only if some note or JSON form is a place in them.
    if (std::any_of(m_days.cbegin(), m_days.cend(),
                    [](const Day &day) { return day.noteInFile || day.jsonInFile; }))
        days.m_file = std::move(m_file);
    // Moved whole, so the offsets in the days go on pointing at the same bytes.
    days.m_notes = std::move(m_notes);
    days.m_noteJson = std::move(m_noteJson);
    days.m_stamps = std::move(m_stamps);
    days.m_tags = std::move(m_tags);
    days.m_tagNames = std::move(m_tagNames);
    file.days = std::move(days);
    *this = ImportDays();
}

// The latest date itself stays: with 20250610, a day of 20250611 goes. The dates returned are in
// the order of the days. Notes and tags of dropped days remain in the buffers, so the offsets of
// the others still hold.
std::vector<qint32> ImportedDays::dropAfter(qint32 latest)
{
    std::vector<qint32> dropped;
    std::erase_if(m_days, [&](const Day &day) {
        if (day.date <= latest)
            return false;
        dropped.push_back(day.date);
        return true;
    });
    return dropped;
}

// Builds a day with its own texts from the shared buffers, the tag places turned back into names.
// Stamps are not filled in.
ImportedDay ImportedDays::at(qsizetype i) const
{
    ImportedDay day{dateKeyOf(dateAt(i)), scoreAt(i), textFromUtf8(noteAt(i)), {}};
    for (const qint32 place : tagsAt(i))
        day.tagNames.append(m_tagNames.at(place));
    return day;
}

// Compares the days as at() builds them, so two sets with differently laid out buffers or tag
// places can be equal. The order of the days counts.
bool ImportedDays::operator==(const ImportedDays &other) const
{
    if (size() != other.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i) {
        if (at(i) != other.at(i))
            return false;
    }
    return true;
}

bool operator==(const ImportedDays &days, const QList<ImportedDay> &list)
{
    if (days.size() != list.size())
        return false;
    for (qsizetype i = 0; i < days.size(); ++i) {
        if (days.at(i) != list.at(i))
            return false;
    }
    return true;
}

QStringList splitTagNames(QStringView field, QStringView separators)
{
    QStringList names;
    qsizetype start = 0;
    // Runs one step past the end so that the last name is closed like the others: "a, b,,a" split
    // on commas gives a and b.
    for (qsizetype i = 0; i <= field.size(); ++i) {
        if (i < field.size() && !separators.contains(field[i]))
            continue;
        const QString name = trimmedText(field.sliced(start, i - start));
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
        start = i + 1;
    }
    return names;
}
