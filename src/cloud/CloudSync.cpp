#include "CloudSync.h"

#include "ApiClient.h"
#include "AuthStore.h"
#include "CloudLog.h"
#include "base/AssignIfChanged.h"
#include "base/TrimmedText.h"
#include "journal/DateKeys.h"
#include "storage/json/JsonText.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"

#include <QHash>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// A pull result that holds no entry list is not from a conforming service; the journal stays.
ServiceError malformedPull()
{
    return {errorMessage(std::nullopt), 200};
}

// The sync's object went away while it waited (the program is closing); nothing is touched.
ServiceError abandoned()
{
    return {errorMessage(std::nullopt), 0};
}

// A pulled record as an entry: a date key of a real day, a whole score 1..10 (7.0 counts as 7),
// a text note and, unless left out, a list of texts; nothing for anything else.
std::optional<MoodStore::Draft> entryOf(const OrderedJson &record)
{
    if (!record.is_object())
        return std::nullopt;
    const auto date = record.find("entryDate");
    const auto score = record.find("score");
    const auto note = record.find("note");
    if (date == record.end() || !date->is_string() || score == record.end() ||
        !score->is_number() || note == record.end() || !note->is_string())
        return std::nullopt;
    const QString key = fromJson(*date);
    if (!DateKeys::fromKey(key).isValid())
        return std::nullopt;
    const double value = score->get<double>();
    if (!(value >= 1 && value <= 10) || value != double(int(value)))
        return std::nullopt;
    const auto tagNames = record.find("tagNames");
    if (tagNames != record.end()) {
        if (!tagNames->is_array())
            return std::nullopt;
        for (const OrderedJson &name : *tagNames) {
            if (!name.is_string())
                return std::nullopt;
        }
    }
    // The version's time, when the service keeps one; any other value counts as none.
    const auto updatedAt = record.find("updatedAt");
    QString saved;
    if (updatedAt != record.end() && updatedAt->is_string())
        saved = fromJson(*updatedAt);
    return MoodStore::Draft{key, int(value), fromJson(*note), {}, saved};
}

// The records of a push answer's "refused" list that name a real day, by day.
void readRefused(const OrderedJson &data, QMap<qint32, QString> *into)
{
    const auto list = data.is_object() ? data.find("refused") : data.end();
    if (list == data.end() || !list->is_array())
        return;
    for (const OrderedJson &record : *list) {
        if (!record.is_object())
            continue;
        const auto date = record.find("entryDate");
        const auto reason = record.find("reason");
        if (date == record.end() || !date->is_string())
            continue;
        const QString key = fromJson(*date);
        const qint32 number = dateNumberOf(QStringView(key));
        if (!number || !DateKeys::fromKey(key).isValid())
            continue;
        into->insert(number, reason != record.end() && reason->is_string()
                                 ? fromJson(*reason)
                                 : QString(CloudSync::kInvalid));
    }
}

// What a pull answered, read off its data.
struct PullAnswer
{
    const OrderedJson *entries = nullptr;
    const OrderedJson *deleted = nullptr; // only in an answer of what changed
    std::optional<qint64> cursor;
    bool full = true;
};

std::optional<PullAnswer> readPull(const OrderedJson &data)
{
    if (!data.is_object())
        return std::nullopt;
    const auto entries = data.find("entries");
    if (entries == data.end() || !entries->is_array())
        return std::nullopt;
    PullAnswer answer;
    answer.entries = &*entries;
    const auto cursor = data.find("cursor");
    if (cursor != data.end() && cursor->is_number_integer() && cursor->get<qint64>() >= 0)
        answer.cursor = cursor->get<qint64>();
    const auto full = data.find("full");
    answer.full = full == data.end() || !full->is_boolean() || full->get<bool>();
    const auto deleted = data.find("deletedDates");
    if (!answer.full) {
        // An answer of changes must say what was deleted and where it ends.
        if (deleted == data.end() || !deleted->is_array() || !answer.cursor)
            return std::nullopt;
        answer.deleted = &*deleted;
    }
    return answer;
}

RequestOptions post(QString token, QByteArray body)
{
    RequestOptions options;
    options.method = "POST";
    options.bodyText = std::move(body);
    options.token = std::move(token);
    return options;
}

// A pull of what changed after `cursor`, or of the whole journal without one.
RequestOptions pullRequest(QString token, std::optional<qint64> cursor)
{
    return post(std::move(token), cursor ? "{\"cursor\":" + QByteArray::number(*cursor) + '}'
                                         : QByteArrayLiteral("{}"));
}

} // namespace

CloudSync::CloudSync(MoodStore &mood, TagStore &tags, AuthStore &auth, ApiClient &api,
                     QObject *parent)
    : QObject(parent)
    , m_mood(mood)
    , m_tags(tags)
    , m_auth(auth)
    , m_api(api)
{
    // Signed out, the journal is stored as it was before any sync.
    connect(&auth, &AuthStore::sessionEnded, this, [this] { m_mood.forgetSync(); });
    connect(&auth, &AuthStore::startedWithoutSession, this, [this] {
        if (m_mood.hasHydrated())
            m_mood.forgetSync();
        else [[maybe_unused]]
            const auto once = m_mood.onFinishHydration([this] { m_mood.forgetSync(); });
    });
    connect(&mood, &PersistedStore::changed, this, &CloudSync::noteRefusedDays);
    connect(&mood, &PersistedStore::hydrated, this, &CloudSync::noteRefusedDays);
    connect(&tags, &PersistedStore::changed, this, &CloudSync::noteTagChanges);
}

void CloudSync::noteTagChanges()
{
    QHash<QString, QString> names;
    for (const Tag &tag : m_tags.allTags()) {
        if (!names.contains(tag.id))
            names.insert(tag.id, tag.name);
    }
    QSet<QByteArray> affected;
    for (auto it = m_tagNames.cbegin(); it != m_tagNames.cend(); ++it) {
        const auto now = names.constFind(it.key());
        if (now == names.cend() || *now != it.value())
            affected.insert(it.key().toUtf8());
    }
    m_tagNames = std::move(names);
    if (affected.isEmpty() || !m_mood.syncState())
        return;
    QSet<qint32> days;
    for (const MoodEntry &entry : m_mood.entries().entries()) {
        entry.forEachTagId([&](QByteArrayView id) {
            if (affected.contains(QByteArray::fromRawData(id.data(), id.size())))
                days.insert(entry.dateNumber());
        });
    }
    days.remove(0);
    m_mood.markPending(days);
}

QList<CloudSync::RefusedDay> CloudSync::refusedDays() const
{
    QList<RefusedDay> days;
    if (!m_auth.isAuthed())
        return days;
    for (auto it = m_refused.cbegin(); it != m_refused.cend(); ++it)
        days.append({dateKeyOf(it.key()), it.value()});
    return days;
}

void CloudSync::noteRefusedDays()
{
    const std::optional<SyncState> &state = m_mood.syncState();
    assignIfChanged(this, m_refused, state ? state->refused : QMap<qint32, QString>(),
                    &CloudSync::refusedDaysChanged);
}

QString CloudSync::account() const
{
    const OrderedJson &user = m_auth.user();
    const auto id = user.is_object() ? user.find("id") : user.end();
    if (id != user.end() && id->is_string() && !id->get_ref<const std::string &>().empty())
        return fromJson(*id);
    return m_auth.email();
}

CloudSync::Outgoing CloudSync::pushBodies(const QSet<qint32> *only) const
{
    // byId for every tag of every entry, looked up once: the first tag with an id names it. The
    // names are kept as JSON text, ready to be written.
    QHash<QByteArray, QByteArray> names;
    for (const Tag &tag : m_tags.allTags()) {
        const QByteArray id = tag.id.toUtf8();
        if (names.contains(id))
            continue;
        QByteArray name;
        if (!tag.name.isEmpty())
            JsonText::appendString(name, QStringView(tag.name));
        names.insert(id, name);
    }

    // Written as text: a journal of years is a few megabytes, and building it as a JSON value
    // first would cost several times as much. A record that takes a body over the batch size
    // moves on to the next body.
    Outgoing outgoing;
    constexpr QByteArrayView kOpening = R"({"entries":[)";
    constexpr QByteArrayView kClosing = "]}";
    const qsizetype expected = (only ? only->size() : m_mood.entries().size()) * 256 +
                               m_mood.deletedDates().size() * 80 + 16;
    QByteArray body;
    QByteArray &record = body;
    qsizetype recordStart = 0;
    const auto beginRecord = [&] {
        if (body.isEmpty()) {
            body.reserve(std::min(expected, kPushBatchBytes + 64 * 1024));
            body.append(kOpening);
        } else if (body.size() > kOpening.size()) {
            body.append(',');
        }
        recordStart = body.size();
    };
    const auto dropRecord = [&] {
        body.truncate(recordStart > kOpening.size() ? recordStart - 1 : recordStart);
    };
    const auto finishRecord = [&] {
        if (recordStart == kOpening.size() || body.size() + kClosing.size() <= kPushBatchBytes)
            return;
        QByteArray next = kOpening.toByteArray() + QByteArrayView(body).sliced(recordStart);
        body.truncate(recordStart - 1);
        body.append(kClosing);
        outgoing.bodies.append(std::move(body));
        body = std::move(next);
        body.reserve(std::min(expected, kPushBatchBytes + 64 * 1024));
    };
    const auto appendEntry = [&](const MoodEntry &entry) {
        beginRecord();
        record.append(R"({"entryDate":)");
        if (const qint32 date = entry.dateNumber()) {
            record.append('"');
            appendDateKeyOf(record, date);
            record.append('"');
        } else {
            JsonText::appendString(record, QStringView(entry.entryDate()));
        }
        record.append(R"(,"score":)").append(QByteArray::number(entry.score()));
        record.append(R"(,"note":)");
        const qsizetype noteStart = record.size();
        entry.appendQuotedNote(record);
        // A quoted note has at least as many bytes as characters, plus its quotes: only a long
        // one needs counting.
        if (record.size() - noteStart - 2 > MoodStore::kMaxNoteLength &&
            visibleLength(entry.note()) > MoodStore::kMaxNoteLength) {
            outgoing.refused.insert(entry.dateNumber(), QString(kNoteTooLong));
            dropRecord();
            return;
        }
        record.append(R"(,"tagNames":[)");
        bool firstName = true;
        entry.forEachTagId([&](QByteArrayView id) {
            const auto name = names.constFind(QByteArray::fromRawData(id.data(), id.size()));
            // Unknown ids (removed tags) and empty names are left out.
            if (name == names.cend() || name->isEmpty())
                return;
            if (!firstName)
                record.append(',');
            firstName = false;
            record.append(*name);
        });
        record.append(R"(],"deleted":false)");
        // The service keeps the newest version of each day by this time; an entry whose time
        // is not a timestamp goes without one.
        constexpr QByteArrayView kUpdatedAt = R"(,"updatedAt":)";
        record.append(kUpdatedAt);
        if (!entry.appendQuotedUpdatedAt(record))
            record.chop(kUpdatedAt.size());
        record.append('}');
        finishRecord();
    };

    const MoodJournal &journal = m_mood.entries();
    if (only) {
        QList<qint32> days(only->cbegin(), only->cend());
        std::sort(days.begin(), days.end());
        for (const qint32 day : days) {
            if (const MoodEntry *entry = journal.findDate(day))
                appendEntry(*entry);
        }
    } else {
        for (const MoodEntry &entry : journal.entries())
            appendEntry(entry);
    }
    for (const QString &date : m_mood.deletedDates()) {
        beginRecord();
        record.append(R"({"entryDate":)");
        JsonText::appendString(record, QStringView(date));
        record.append(R"(,"score":0,"note":"","tagNames":[],"deleted":true)");
        const QString deletedAt = m_mood.deletedAt(date);
        if (!deletedAt.isEmpty()) {
            record.append(R"(,"deletedAt":)");
            JsonText::appendString(record, QStringView(deletedAt));
        }
        record.append('}');
        finishRecord();
    }
    if (body.size() > kOpening.size()) {
        body.append(kClosing);
        outgoing.bodies.append(std::move(body));
    }
    return outgoing;
}

QCoro::Task<std::optional<ServiceError>> CloudSync::send(QList<QByteArray> bodies, QString token,
                                                         QMap<qint32, QString> *refused,
                                                         quint64 mark)
{
    const QPointer<CloudSync> alive(this);
    for (QByteArray &body : bodies) {
        const ServiceResult pushed =
            co_await m_api.apiFetch(QStringLiteral("/sync/push"), post(token, std::move(body)));
        if (!alive)
            co_return abandoned();
        if (!pushed)
            co_return pushed.error();
        readRefused(pushed.data(), refused);
    }
    m_mood.clearDeletedBefore(mark);
    co_return std::nullopt;
}

CloudSync::Pulled CloudSync::draftsFrom(const OrderedJson &records)
{
    Pulled pulled;
    pulled.drafts.reserve(qsizetype(records.size()));
    std::vector<const OrderedJson *> names;
    names.reserve(records.size());
    for (const OrderedJson &record : records) {
        std::optional<MoodStore::Draft> draft = entryOf(record);
        if (!draft) {
            ++pulled.unusable;
            // Its date, if it has a real one, keeps the entry it has here.
            const auto date = record.is_object() ? record.find("entryDate") : record.end();
            if (date != record.end() && date->is_string())
                pulled.keptDates.append(fromJson(*date));
            continue;
        }
        const auto tagNames = record.find("tagNames");
        names.push_back(tagNames != record.end() ? &*tagNames : nullptr);
        pulled.drafts.append(std::move(*draft));
    }

    // Names to ids by the first match over allTags; a name no tag has gets one new tag, which
    // the later records of the same pull find.
    QHash<QString, QString> ids;
    for (const Tag &tag : m_tags.allTags()) {
        if (!ids.contains(tag.name))
            ids.insert(tag.name, tag.id);
    }

    // The new names in the order first met, made in one change: a pull of thousands of new
    // names writes the tag store once. Each draft's names are read once, and get their ids after.
    QStringList newNames;
    std::vector<QStringList> draftNames(size_t(pulled.drafts.size()));
    for (qsizetype i = 0; i < pulled.drafts.size(); ++i) {
        if (!names[size_t(i)])
            continue;
        for (const OrderedJson &value : *names[size_t(i)]) {
            // The service never holds an empty name (none is pushed); one would make a blank
            // tag.
            QString name = fromJson(value);
            if (name.isEmpty())
                continue;
            if (!ids.contains(name)) {
                ids.insert(name, QString());
                newNames.append(name);
            }
            draftNames[size_t(i)].append(std::move(name));
        }
    }
    for (const Tag &tag : m_tags.addTags(newNames))
        ids[tag.name] = tag.id;
    for (qsizetype i = 0; i < pulled.drafts.size(); ++i) {
        QStringList &tagIds = pulled.drafts[i].tagIds;
        for (const QString &name : draftNames[size_t(i)])
            tagIds.append(ids.value(name));
    }
    return pulled;
}

QCoro::Task<std::optional<ServiceError>> CloudSync::syncNow()
{
    const std::optional<QString> token = m_auth.token();
    if (!token)
        co_return std::nullopt;

    // What the user saves or deletes from here on is not in this push; see replaceAll.
    const quint64 mark = m_mood.changeMark();
    const QString account = this->account();
    const QPointer<CloudSync> alive(this);
    const std::optional<SyncState> &state = m_mood.syncState();
    std::optional<qint64> cursor;
    QMap<qint32, QString> refused;
    Outgoing outgoing;
    if (state && state->account == account) {
        // Only the days changed since, less those refused and not edited since.
        cursor = state->cursor;
        refused = state->refused;
        QSet<qint32> days = state->pending;
        for (auto it = refused.cbegin(); it != refused.cend(); ++it)
            days.remove(it.key());
        outgoing = pushBodies(&days);
    } else {
        outgoing = pushBodies(nullptr);
    }
    refused.insert(outgoing.refused);
    if (std::optional<ServiceError> failed =
            co_await send(std::move(outgoing.bodies), *token, &refused, mark))
        co_return failed;

    ServiceResult pulled =
        co_await m_api.apiFetch(QStringLiteral("/sync/pull"), pullRequest(*token, cursor));
    if (!alive)
        co_return abandoned();
    if (!pulled)
        co_return pulled.error();
    std::optional<PullAnswer> answer = readPull(pulled.data());
    if (!answer)
        co_return malformedPull();

    // A cursor ahead of the service's sequence: its database was restored from an older copy,
    // and what this journal holds may be missing there. The full exchange puts the whole
    // journal back there, then takes the whole journal from there. (A cursor behind it is only
    // older than the deletions the service still remembers: its whole journal is right as it
    // is, and pushing everything back would bring those days back.)
    if (cursor && answer->full && (!answer->cursor || *answer->cursor < *cursor)) {
        Outgoing everything = pushBodies(nullptr);
        refused = everything.refused;
        if (std::optional<ServiceError> failed =
                co_await send(std::move(everything.bodies), *token, &refused, mark))
            co_return failed;
        pulled = co_await m_api.apiFetch(QStringLiteral("/sync/pull"),
                                         pullRequest(*token, std::nullopt));
        if (!alive)
            co_return abandoned();
        if (!pulled)
            co_return pulled.error();
        answer = readPull(pulled.data());
        if (!answer)
            co_return malformedPull();
    }

    // A service without cursors keeps none here: every sync with it is a full exchange.
    std::optional<SyncState> next;
    if (answer->cursor)
        next = SyncState{account, *answer->cursor, {}, refused};
    const OrderedJson &entries = *answer->entries;

    if (!answer->full) {
        const Pulled changes = draftsFrom(entries);
        if (changes.unusable > 0) {
            qCWarning(lcCloud,
                      "Sync: %lld of the %zu pulled changes are not valid entries and were "
                      "not stored; the entries of their dates here stay",
                      qlonglong(changes.unusable), entries.size());
        }
        QStringList deleted;
        for (const OrderedJson &date : *answer->deleted) {
            if (date.is_string())
                deleted.append(fromJson(date));
        }
        for (auto it = refused.cbegin(); it != refused.cend(); ++it)
            next->pending.insert(it.key());
        m_mood.applyChanges(changes.drafts, deleted, mark, std::move(*next));
        co_return std::nullopt;
    }

    // A service that hands over nothing usable in place of a journal must not empty this one.
    const bool anyUsable =
        entries.empty() || std::any_of(entries.begin(), entries.end(),
                                       [](const OrderedJson &record) { return entryOf(record); });
    if (!anyUsable) {
        qCWarning(lcCloud,
                  "Sync: none of the %zu pulled records is a valid entry; the journal "
                  "stays as it was",
                  entries.size());
        co_return malformedPull();
    }

    // Names become ids and the journal is replaced with no wait in between, so nothing else can
    // run between emptying the journal and refilling it.
    Pulled pulledJournal = draftsFrom(entries);
    if (pulledJournal.unusable > 0) {
        qCWarning(lcCloud,
                  "Sync: %lld of the %zu pulled records are not valid entries and were "
                  "not stored; the entries of their dates here stay",
                  qlonglong(pulledJournal.unusable), entries.size());
    }
    // A refused day keeps its entry here, whatever the service holds for it.
    if (!refused.isEmpty()) {
        pulledJournal.drafts.removeIf([&refused](const MoodStore::Draft &draft) {
            return refused.contains(dateNumberOf(QStringView(draft.entryDate)));
        });
        for (auto it = refused.cbegin(); it != refused.cend(); ++it) {
            pulledJournal.keptDates.append(dateKeyOf(it.key()));
            if (next)
                next->pending.insert(it.key());
        }
    }
    m_mood.replaceAll(pulledJournal.drafts, mark, pulledJournal.keptDates, std::move(next));
    co_return std::nullopt;
}

void CloudSync::startIfSignedIn()
{
    if (!m_auth.isAuthed())
        return;
    // A dropped task runs to its end by itself; its frame goes when it finishes.
    [[maybe_unused]] const QCoro::Task<std::optional<ServiceError>> running = syncNow();
}
