#include "MoodStore.h"

#include "DateKeys.h"
#include "base/Clock.h"
#include "base/Ids.h"
#include "base/RandomSource.h"
#include "base/SideBySide.h"
#include "journal/codec/MoodStateCodec.h"
#include "storage/StorageKeys.h"

#include <QDate>
#include <QSet>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kDemoDays = 90;
constexpr double kDemoEmptyDay = 0.18;
constexpr double kDemoTagChance = 0.22;
const char16_t *const kDemoTags[] = {u"p_work", u"p_study", u"p_sport",  u"p_friend", u"p_sleep",
                                     u"p_food", u"p_rest",  u"p_family", u"p_stress", u"p_fun"};

// The key of a real calendar day: no other key is ever written.
bool isDateKey(const QString &key)
{
    return DateKeys::fromKey(key).isValid();
}

// Each stored member over the member of the same name, in its place; new ones at the end.
void mergeExtras(std::vector<std::pair<QByteArray, QByteArray>> &extras,
                 std::vector<std::pair<QByteArray, QByteArray>> stored)
{
    if (extras.empty()) {
        extras = std::move(stored);
        return;
    }
    QHash<QByteArray, size_t> index;
    for (size_t i = 0; i < extras.size(); ++i)
        index.insert(extras[i].first, i);
    for (auto &[key, value] : stored) {
        const auto slot = index.constFind(key);
        if (slot != index.cend()) {
            extras[*slot].second = std::move(value);
            continue;
        }
        index.insert(key, extras.size());
        extras.emplace_back(std::move(key), std::move(value));
    }
}

} // namespace

MoodStore::MoodStore(KeyValueStorage &storage, const Clock &clock, RandomSource &random,
                     QObject *parent)
    : PersistedStore(StorageKeys::mood, storage, parent)
    , m_clock(clock)
    , m_random(random)
{
    startHydration(ApplyStep::WhenAsked);
    const std::optional<QByteArray> &text = storedText();
    if (!text || text->size() < kParseAsideFrom) {
        QMetaObject::invokeMethod(this, &MoodStore::runApplyStep, Qt::QueuedConnection);
        return;
    }
    // Until the parsed journal is applied, the store holds its defaults, as it does before any
    // hydration; a write meanwhile keeps the stored text aside, as it does then.
    m_parser = std::thread([this, text = *text] {
        m_parsed = std::make_unique<MoodStateCodec::Envelope>(MoodStateCodec::read(text));
        QMetaObject::invokeMethod(this, &MoodStore::runApplyStep, Qt::QueuedConnection);
    });
}

MoodStore::~MoodStore()
{
    if (m_parser.joinable())
        m_parser.join();
}

void MoodStore::upsert(const Draft &draft)
{
    if (!isDateKey(draft.entryDate))
        return;
    const QString now = m_clock.isoTimestamp();
    const MoodEntry *existing = m_state.entries.find(draft.entryDate);
    MoodEntry entry(existing ? existing->id() : Ids::entryId(m_clock, m_random), draft.entryDate,
                    draft.score, draft.note, draft.tagIds, existing ? existing->createdAt() : now,
                    now);
    m_state.entries.put(draft.entryDate, std::move(entry));
    m_state.entriesVerbatim.reset();
    QStringList deleted = m_state.deletedDates;
    deleted.removeAll(draft.entryDate);
    setDeletedDates(std::move(deleted));
    noteChange(draft.entryDate);
    commit();
}

void MoodStore::putAll(const QList<Draft> &drafts)
{
    const QByteArray now = m_clock.isoTimestamp().toUtf8();
    // Thousands of entries: each is written through reused buffers, as in replaceAll, and its
    // texts are encoded into them without a temporary of their own.
    QByteArray scratch;
    scratch.reserve(4096);
    QByteArray note;
    QByteArray tagBytes;
    std::vector<qsizetype> tagEnds;
    std::vector<QByteArrayView> tagViews;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const auto encode = [&encoder](QByteArray &into, QStringView text) {
        // toUtf8() writes a lone half of a surrogate pair as '?', where the encoder would not.
        if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
            into.append(text.toUtf8());
            return;
        }
        const qsizetype start = into.size();
        into.resize(start + 3 * text.size());
        char *end = encoder.appendToBuffer(into.data() + start, text);
        into.resize(end - into.constData());
    };
    QSet<QString> queued(m_state.deletedDates.cbegin(), m_state.deletedDates.cend());
    m_state.entries.reserve(m_state.entries.size() + drafts.size());
    m_changedAt.reserve(m_changedAt.size() + drafts.size());
    bool saved = false;
    Ids::EntryIdBatch newIds(m_clock, m_random, drafts.size());
    QByteArray id;
    for (const Draft &draft : drafts) {
        const qint32 number = dateNumberOf(QStringView(draft.entryDate));
        if (!number || !QDate::isValid(number / 10000, number / 100 % 100, number % 100))
            continue;
        const MoodEntry *existing = m_state.entries.findDate(number);
        id.truncate(0);
        if (existing)
            id = existing->id().toUtf8();
        else
            newIds.append(id);
        const QByteArray created = existing ? existing->createdAt().toUtf8() : now;
        QByteArray date;
        appendDateKeyOf(date, number);
        note.truncate(0);
        encode(note, draft.note);
        tagBytes.truncate(0);
        tagEnds.clear();
        for (const QString &tag : draft.tagIds) {
            encode(tagBytes, tag);
            tagEnds.push_back(tagBytes.size());
        }
        tagViews.clear();
        for (qsizetype i = 0, begin = 0; i < qsizetype(tagEnds.size());
             begin = tagEnds[size_t(i++)])
            tagViews.emplace_back(tagBytes.constData() + begin, tagEnds[size_t(i)] - begin);
        const MoodEntry::Parts parts{id, date, draft.score, note, tagViews, created, now};
        MoodEntry entry = MoodEntry::fromParts(parts, scratch);
        if (!m_state.entries.append(number, std::move(entry)))
            m_state.entries.put(draft.entryDate, std::move(entry));
        if (!queued.isEmpty())
            queued.remove(draft.entryDate);
        noteChange(draft.entryDate);
        saved = true;
    }
    if (!saved)
        return;
    m_state.entriesVerbatim.reset();
    if (queued.size() != m_state.deletedDates.size()) {
        QStringList deleted;
        for (const QString &date : std::as_const(m_state.deletedDates)) {
            if (queued.contains(date))
                deleted.append(date);
        }
        setDeletedDates(std::move(deleted));
    }
    commit();
}

namespace {

// Where an entry was written in the text the new entries share.
struct Placed
{
    qint32 date;
    qsizetype begin;
    qsizetype size;
    MoodEntry::Layout layout;
};

// The entries of one run of days, written on a thread of its own into a text of its own, then
// copied into the shared text.
struct WrittenRun
{
    qsizetype firstDay = 0;
    qsizetype endDay = 0;
    qsizetype daysBefore = 0; // real days before the run
    qsizetype newBefore = 0; // new dates before the run: the batch place of its first new id
    QByteArray text;
    std::vector<Placed> placed; // begins counted from the run's own text, then the shared one
    qsizetype at = 0; // where the run's text goes in the shared one
};

constexpr qsizetype kMostRuns = 8;

bool isDayNumber(qint32 date)
{
    return date && QDate::isValid(date / 10000, date / 100 % 100, date % 100);
}

} // namespace

void MoodStore::putDays(std::span<const DayDraft> days, qsizetype daysPerRun)
{
    const auto runCount = std::clamp<qsizetype>(
        qsizetype(days.size()) / std::max<qsizetype>(1, daysPerRun), 1, kMostRuns);
    std::vector<WrittenRun> runs(static_cast<size_t>(runCount));
    qsizetype count = 0;
    qsizetype newCount = 0;
    for (qsizetype r = 0; r < runCount; ++r) {
        WrittenRun &run = runs[size_t(r)];
        run.firstDay = qsizetype(days.size()) * r / runCount;
        run.endDay = qsizetype(days.size()) * (r + 1) / runCount;
        run.daysBefore = count;
        run.newBefore = newCount;
        for (qsizetype i = run.firstDay; i < run.endDay; ++i) {
            const qint32 date = days[size_t(i)].date;
            if (!isDayNumber(date))
                continue;
            ++count;
            if (m_state.entries.isEmpty() || !m_state.entries.findDate(date))
                ++newCount;
        }
    }
    const bool onlyNew = newCount == count;
    if (count == 0)
        return;
    // Before the envelope below is written, which holds the sync state.
    if (m_state.sync) {
        for (const DayDraft &day : days) {
            if (isDayNumber(day.date))
                notePending(day.date);
        }
    }

    m_state.entriesVerbatim.reset();
    if (!m_state.deletedDates.isEmpty()) {
        QSet<qint32> saved;
        saved.reserve(count);
        for (const DayDraft &day : days) {
            if (isDayNumber(day.date))
                saved.insert(day.date);
        }
        QStringList deleted;
        for (const QString &day : std::as_const(m_state.deletedDates)) {
            const qint32 number = dateNumberOf(QStringView(day));
            if (!number || !saved.contains(number))
                deleted.append(day);
        }
        if (deleted.size() != m_state.deletedDates.size())
            setDeletedDates(std::move(deleted));
    }

    // When every date is new, the text the entries share is the whole envelope of the new
    // state, and that is what the store writes: a journal of a century is not written twice.
    QByteArray text;
    if (onlyNew) {
        text.append(kEnvelopeHead);
        MoodStateCodec::appendEntriesOpening(text);
        MoodStateCodec::appendEntryMembers(text, m_state.entries);
    }
    const QByteArray now = m_clock.isoTimestamp().toUtf8();
    Ids::EntryIdBatch newIds(m_clock, m_random, count);
    newIds.start();
    const bool journalWasEmpty = m_state.entries.isEmpty();
    // Each entry is written through a pointer into room made beforehand: appending its pieces
    // one by one cost more than writing them.
    // Appends the run's entries to `out`, their begins counted from its start.
    const auto writeRun = [&](WrittenRun &run, QByteArray &out) {
        constexpr qsizetype kEntryText = 192; // an entry's text beyond its note and tags, and more
        qsizetype estimate = 0;
        for (qsizetype i = run.firstDay; i < run.endDay; ++i)
            estimate += kEntryText + days[size_t(i)].note.size() +
                        24 * qsizetype(days[size_t(i)].tagIds.size());
        qsizetype used = out.size();
        out.resize(used + estimate);
        run.placed.reserve(size_t(run.endDay - run.firstDay));
        bool first = journalWasEmpty && run.daysBefore == 0;
        qsizetype newPlace = run.newBefore;
        QByteArray date;
        char newId[Ids::EntryIdBatch::kMaxSize];
        for (qsizetype i = run.firstDay; i < run.endDay; ++i) {
            const DayDraft &day = days[size_t(i)];
            if (!isDayNumber(day.date))
                continue;
            const MoodEntry *existing = onlyNew ? nullptr : m_state.entries.findDate(day.date);
            // Views, not copies: a copy of `now` on every thread would fight over its count.
            QByteArray existingId;
            QByteArray existingCreated;
            QByteArrayView id;
            QByteArrayView created = now;
            if (existing) {
                existingId = existing->id().toUtf8();
                existingCreated = existing->createdAt().toUtf8();
                id = existingId;
                created = existingCreated;
            } else if (day.id.isEmpty()) {
                id = QByteArrayView(newId, newIds.write(newPlace++, newId) - newId);
            } else {
                ++newPlace; // the place stays the entry's, as the batch counts them
            }
            if (!day.id.isEmpty())
                id = day.id;
            if (!day.createdAt.isEmpty())
                created = day.createdAt;
            const QByteArrayView updated = day.updatedAt.isEmpty() ? QByteArrayView(now)
                                                                   : day.updatedAt;
            date.truncate(0);
            appendDateKeyOf(date, day.date);
            const bool noteIsJson = day.noteJson.has_value();
            const MoodEntry::Parts parts{id,
                                         date,
                                         day.score,
                                         noteIsJson ? *day.noteJson : day.note,
                                         day.tagIds,
                                         created,
                                         updated,
                                         noteIsJson,
                                         existing == nullptr};
            const qsizetype room = 4 + date.size() + MoodEntry::maxTextSize(parts);
            if (used + room > out.size())
                out.resize(std::max({used + room, out.capacity(), 2 * out.size()}));
            char *at = out.data() + used;
            if (onlyNew) {
                if (!first)
                    *at++ = ',';
                first = false;
                *at++ = '"';
                std::memcpy(at, date.constData(), size_t(date.size()));
                at += date.size();
                *at++ = '"';
                *at++ = ':';
            }
            const qsizetype begin = at - out.constData();
            MoodEntry::Layout layout;
            at = MoodEntry::writeText(at, parts, layout);
            used = at - out.constData();
            run.placed.push_back({day.date, begin, used - begin, layout});
        }
        out.resize(used);
    };
    if (runCount == 1) {
        writeRun(runs.front(), text); // straight into the shared text
    } else {
        runSideBySide(runCount, [&](qsizetype r) {
            WrittenRun &run = runs[size_t(r)];
            writeRun(run, run.text);
        });
        qsizetype size = text.size();
        for (WrittenRun &run : runs) {
            run.at = size;
            size += run.text.size();
        }
        text.reserve(size + 4096);
        text.resize(size);
        // The copies go side by side too: the shared text's pages are first touched there.
        runSideBySide(runCount, [&](qsizetype r) {
            WrittenRun &run = runs[size_t(r)];
            std::memcpy(text.data() + run.at, run.text.constData(), size_t(run.text.size()));
            run.text = QByteArray();
            for (Placed &entry : run.placed)
                entry.begin += run.at;
        });
    }
    if (onlyNew) {
        text.append('}');
        MoodStateCodec::appendAfterEntries(text, m_state);
        text.append(kEnvelopeTail);
    }

    m_state.entries.reserve(m_state.entries.size() + count);
    m_changedAt.reserve(m_changedAt.size() + count);
    for (const WrittenRun &run : runs) {
        for (const Placed &entry : run.placed) {
            m_state.entries.putDate(
                entry.date, MoodEntry::shareText(text, entry.begin, entry.size, entry.layout));
            noteChange(entry.date);
        }
    }
    if (onlyNew)
        commit(text);
    else
        commit();
}

void MoodStore::remove(const QString &date)
{
    if (!isDateKey(date)) {
        // An entry under such a key (an older version could write one) can still be deleted;
        // the key itself is never queued.
        if (m_state.entries.remove(date)) {
            m_state.entriesVerbatim.reset();
            commit();
        }
        return;
    }
    m_state.entries.remove(date);
    m_state.entriesVerbatim.reset();
    QStringList deleted = m_state.deletedDates;
    if (!deleted.contains(date))
        deleted.append(date);
    setDeletedDates(std::move(deleted));
    m_state.deletedAt.insert(date, m_clock.isoTimestamp());
    noteChange(date);
    commit();
}

void MoodStore::clearDeleted()
{
    setDeletedDates({});
    commit();
}

std::optional<MoodEntry> MoodStore::getByDate(const QString &date) const
{
    const MoodEntry *entry = m_state.entries.find(date);
    return entry ? std::optional<MoodEntry>(*entry) : std::nullopt;
}

QList<MoodEntry> MoodStore::all() const
{
    const auto entries = m_state.entries.entries();
    QList<MoodEntry> list(entries.begin(), entries.end());
    std::stable_sort(list.begin(), list.end(), [](const MoodEntry &a, const MoodEntry &b) {
        return a.dateNumber() > b.dateNumber();
    });
    return list;
}

void MoodStore::seedDemo()
{
    const QString now = m_clock.isoTimestamp();
    const QDate today = m_clock.today();
    MoodJournal filled = m_state.entries;
    // Drawn newest first, stored oldest first: the days share one createdAt, and a restore
    // orders such days by date, so an exported demo journal comes back in its own order.
    std::vector<MoodEntry> drawn;
    for (int t = 0; t < kDemoDays; ++t) {
        // Calendar arithmetic on the date alone: a daylight-saving change cannot skip a day.
        const QString date = DateKeys::toKey(today.addDays(-t));
        if (filled.contains(date))
            continue;
        if (m_random.uniform() < kDemoEmptyDay)
            continue;
        const double u = m_random.uniform();
        const int score = int(std::floor(6 + 4 * (u - 0.45) + 0.5));
        QStringList tagIds;
        for (const char16_t *tag : kDemoTags) {
            if (m_random.uniform() < kDemoTagChance)
                tagIds.append(QString::fromUtf16(tag));
        }
        const QString id = Ids::entryId(m_clock, m_random);
        drawn.emplace_back(id, date, score, QString(), tagIds, now, now);
    }
    for (auto entry = drawn.rbegin(); entry != drawn.rend(); ++entry) {
        const QString date = entry->entryDate();
        filled.put(date, std::move(*entry));
        noteChange(date);
    }
    m_state.entries = std::move(filled);
    m_state.entriesVerbatim.reset();
    commit();
}

void MoodStore::clearAll()
{
    m_state.entries.clear();
    m_state.entriesVerbatim.reset();
    setDeletedDates({});
    // Nothing here is a change to send: the next sync is a full exchange and brings the
    // service's journal back.
    m_state.sync.reset();
    commit();
}

void MoodStore::forgetSync()
{
    if (!m_state.sync)
        return;
    m_state.sync.reset();
    commit();
}

void MoodStore::markPending(const QSet<qint32> &dates)
{
    if (!m_state.sync || dates.isEmpty())
        return;
    for (const qint32 date : dates)
        noteChange(date);
    commit();
}

void MoodStore::applyChanges(const QList<Draft> &changed, const QStringList &deleted, quint64 mark,
                             SyncState next)
{
    const QByteArray now = m_clock.isoTimestamp().toUtf8();
    const auto keepsLocal = [&](qint32 date) {
        return m_changedAt.value(date, 0) > mark || next.refused.contains(date);
    };
    QByteArray scratch;
    std::vector<QByteArray> tags;
    std::vector<QByteArrayView> tagViews;
    std::vector<std::pair<qint32, MoodEntry>> added;
    for (const Draft &draft : changed) {
        const qint32 number = dateNumberOf(QStringView(draft.entryDate));
        if (!isDateKey(draft.entryDate) || keepsLocal(number))
            continue;
        const QString saved = isUtcTimestamp(QStringView(draft.updatedAt))
                                  ? draft.updatedAt
                                  : QString::fromLatin1(now);
        const MoodEntry *existing = m_state.entries.findDate(number);
        // Its own push coming back, most often: the entry stays as it is.
        if (existing && existing->score() == draft.score && existing->note() == draft.note &&
            existing->tagIds() == draft.tagIds && existing->updatedAt() == saved)
            continue;
        const QByteArray id =
            (existing ? existing->id() : Ids::entryId(m_clock, m_random)).toUtf8();
        const QByteArray created = existing ? existing->createdAt().toUtf8() : saved.toLatin1();
        const QByteArray date = draft.entryDate.toUtf8();
        const QByteArray note = draft.note.toUtf8();
        const QByteArray updated = saved.toLatin1();
        tags.clear();
        for (const QString &tag : draft.tagIds)
            tags.push_back(tag.toUtf8());
        tagViews.assign(tags.cbegin(), tags.cend());
        const MoodEntry::Parts parts{id, date, draft.score, note, tagViews, created, updated};
        if (existing)
            m_state.entries.putDate(number, MoodEntry::fromParts(parts, scratch));
        else
            added.emplace_back(number, MoodEntry::fromParts(parts, scratch));
    }
    placeNewDays(std::move(added));
    for (const QString &date : deleted) {
        const qint32 number = dateNumberOf(QStringView(date));
        if (number && !keepsLocal(number))
            m_state.entries.remove(date);
    }
    m_state.entriesVerbatim.reset();
    takeSyncState(std::move(next), mark);
    commit();
}

void MoodStore::placeNewDays(std::vector<std::pair<qint32, MoodEntry>> added)
{
    if (added.empty())
        return;
    std::stable_sort(added.begin(), added.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    const MoodJournal &journal = m_state.entries;
    bool inDateOrder = true;
    for (qsizetype i = 0; i < journal.size() && inDateOrder; ++i)
        inDateOrder = journal.keyNumberAt(i) &&
                      (i == 0 || journal.keyNumberAt(i - 1) < journal.keyNumberAt(i));
    if (!inDateOrder) {
        for (auto &[date, entry] : added)
            m_state.entries.putDate(date, std::move(entry));
        return;
    }
    // A journal in date order, as a full exchange leaves it, stays so: the service's order.
    MoodJournal merged;
    merged.reserve(journal.size() + qsizetype(added.size()));
    auto next = added.begin();
    for (qsizetype i = 0; i < journal.size(); ++i) {
        for (; next != added.end() && next->first < journal.keyNumberAt(i); ++next)
            merged.append(next->first, std::move(next->second));
        MoodEntry kept = journal.entries()[size_t(i)];
        merged.append(journal.keyNumberAt(i), std::move(kept));
    }
    for (; next != added.end(); ++next)
        merged.append(next->first, std::move(next->second));
    m_state.entries = std::move(merged);
}

void MoodStore::takeSyncState(std::optional<SyncState> next, quint64 mark)
{
    if (next) {
        // An edit made while the sync waited is pending, and no longer what was refused.
        for (auto it = m_changedAt.cbegin(); it != m_changedAt.cend(); ++it) {
            if (it.value() > mark && it.key()) {
                next->pending.insert(it.key());
                next->refused.remove(it.key());
            }
        }
    }
    m_state.sync = std::move(next);
}

void MoodStore::clearDeletedBefore(quint64 mark)
{
    QStringList kept;
    for (const QString &date : std::as_const(m_state.deletedDates)) {
        if (changedSince(date, mark))
            kept.append(date);
    }
    if (kept.size() == m_state.deletedDates.size())
        return;
    setDeletedDates(std::move(kept));
    commit();
}

void MoodStore::replaceAll(const QList<Draft> &drafts, quint64 mark, const QStringList &kept,
                           std::optional<SyncState> next)
{
    const QByteArray now = m_clock.isoTimestamp().toUtf8();
    MoodJournal journal;
    journal.reserve(drafts.size());
    // Thousands of entries: each is written through one reused buffer.
    QByteArray scratch;
    scratch.reserve(4096);
    std::vector<QByteArray> tags;
    std::vector<QByteArrayView> tagViews;
    for (const Draft &draft : drafts) {
        if (!isDateKey(draft.entryDate))
            continue;
        // A date met again is an upsert of an entry made moments ago: it keeps that id.
        const MoodEntry *earlier = journal.find(draft.entryDate);
        const QByteArray id = (earlier ? earlier->id() : Ids::entryId(m_clock, m_random)).toUtf8();
        const QByteArray date = draft.entryDate.toUtf8();
        const QByteArray note = draft.note.toUtf8();
        tags.clear();
        for (const QString &tag : draft.tagIds)
            tags.push_back(tag.toUtf8());
        tagViews.assign(tags.cbegin(), tags.cend());
        const QByteArray saved =
            isUtcTimestamp(QStringView(draft.updatedAt)) ? draft.updatedAt.toLatin1() : now;
        const QByteArray created = earlier ? earlier->createdAt().toUtf8() : saved;
        const MoodEntry::Parts parts{id, date, draft.score, note, tagViews, created, saved};
        journal.put(draft.entryDate, MoodEntry::fromParts(parts, scratch));
    }
    for (const QString &date : kept) {
        const MoodEntry *held = m_state.entries.find(date);
        if (held && !journal.contains(date))
            journal.put(date, *held);
    }

    QStringList deleted;
    QSet<qint32> late;
    for (auto it = m_changedAt.cbegin(); it != m_changedAt.cend(); ++it) {
        if (it.value() > mark)
            late.insert(it.key());
    }
    if (!late.isEmpty()) {
        const MoodJournal &current = m_state.entries;
        for (qsizetype i = 0; i < current.size(); ++i) {
            const qint32 date = current.keyNumberAt(i);
            if (date && late.remove(date))
                journal.putDate(date, current.entries()[size_t(i)]);
        }
        // What is left was deleted here (or cleared) since: the drafts may predate that.
        for (const qint32 date : std::as_const(late))
            journal.remove(dateKeyOf(date));
        for (const QString &date : std::as_const(m_state.deletedDates)) {
            if (changedSince(date, mark))
                deleted.append(date);
        }
    }
    m_state.entries = std::move(journal);
    m_state.entriesVerbatim.reset();
    setDeletedDates(std::move(deleted));
    takeSyncState(std::move(next), mark);
    commit();
}

void MoodStore::noteChange(qint32 date)
{
    m_changedAt.insert(date, ++m_changes);
    notePending(date);
}

void MoodStore::notePending(qint32 date)
{
    if (!m_state.sync || !date)
        return;
    m_state.sync->pending.insert(date);
    m_state.sync->refused.remove(date);
}

void MoodStore::setDeletedDates(QStringList dates)
{
    m_state.deletedDates = std::move(dates);
    m_state.deletedDatesVerbatim.reset();
    m_state.deletedAtVerbatim.reset();
    keepTimesOfQueuedDates();
}

void MoodStore::keepTimesOfQueuedDates()
{
    if (m_state.deletedAt.isEmpty())
        return;
    if (m_state.deletedDates.isEmpty()) {
        m_state.deletedAt.clear();
        return;
    }
    const QSet<QString> queued(m_state.deletedDates.cbegin(), m_state.deletedDates.cend());
    m_state.deletedAt.removeIf(
        [&queued](const auto &time) { return !queued.contains(time.key()); });
}

void MoodStore::appendStateJson(QByteArray &out) const
{
    MoodStateCodec::appendState(out, m_state);
}

PersistedStore::Stored MoodStore::applyStored(const QByteArray &text)
{
    // The worker has posted this step as its last act: the join returns at once.
    if (m_parser.joinable())
        m_parser.join();
    MoodStateCodec::Envelope envelope =
        m_parsed ? std::move(*std::exchange(m_parsed, nullptr)) : MoodStateCodec::read(text);
    switch (envelope.outcome) {
    case MoodStateCodec::Outcome::Invalid: return Stored::Unreadable;
    case MoodStateCodec::Outcome::NoState: return Stored::NotApplied;
    case MoodStateCodec::Outcome::OtherVersion: return Stored::OtherVersion;
    case MoodStateCodec::Outcome::Parsed: break;
    }
    StoredMoodState &stored = envelope.state;
    // A member of another type cannot be taken: the store starts without it, and the stored
    // text is kept aside before a change writes the member away. Null holds nothing to lose.
    const auto holdsData = [](const std::optional<QByteArray> &verbatim) {
        return verbatim && *verbatim != "null";
    };
    const bool inPart = holdsData(stored.entriesVerbatim) ||
                        holdsData(stored.deletedDatesVerbatim) ||
                        holdsData(stored.deletedAtVerbatim);
    if (stored.entries) {
        m_state.entries = std::move(*stored.entries);
        m_state.entriesVerbatim = std::move(stored.entriesVerbatim);
    }
    if (stored.deletedDates) {
        m_state.deletedDates = std::move(*stored.deletedDates);
        m_state.deletedDatesVerbatim = std::move(stored.deletedDatesVerbatim);
        // Times belong to the queue they were stored with.
        m_state.deletedAt.clear();
        m_state.deletedAtVerbatim.reset();
    }
    if (stored.deletedAt) {
        m_state.deletedAt = std::move(*stored.deletedAt);
        m_state.deletedAtVerbatim = std::move(stored.deletedAtVerbatim);
    }
    // An earlier version keeps the member but not its meaning: it may name dates that version
    // has since sent or saved again.
    keepTimesOfQueuedDates();
    if (stored.sync)
        m_state.sync = std::move(*stored.sync);
    mergeExtras(m_state.extras, std::move(stored.extras));
    return inPart ? Stored::AppliedInPart : Stored::Applied;
}
