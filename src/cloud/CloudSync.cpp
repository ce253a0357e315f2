#include "CloudSync.h"

#include "ApiClient.h"
#include "AuthStore.h"
#include "CloudLog.h"
#include "journal/DateKeys.h"
#include "storage/json/JsonText.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"

#include <QHash>
#include <QPointer>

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

} // namespace

CloudSync::CloudSync(MoodStore &mood, TagStore &tags, AuthStore &auth, ApiClient &api,
                     QObject *parent)
    : QObject(parent)
    , m_mood(mood)
    , m_tags(tags)
    , m_auth(auth)
    , m_api(api)
{ }

QByteArray CloudSync::pushBody() const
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
    // first would cost several times as much.
    const MoodJournal &journal = m_mood.entries();
    QByteArray out;
    out.reserve(journal.size() * 256 + m_mood.deletedDates().size() * 80 + 16);
    out.append(R"({"entries":[)");
    bool first = true;
    const auto beginRecord = [&out, &first] {
        if (!first)
            out.append(',');
        first = false;
        out.append(R"({"entryDate":)");
    };
    for (const MoodEntry &entry : journal.entries()) {
        beginRecord();
        if (const qint32 date = entry.dateNumber()) {
            out.append('"');
            appendDateKeyOf(out, date);
            out.append('"');
        } else {
            JsonText::appendString(out, QStringView(entry.entryDate()));
        }
        out.append(R"(,"score":)").append(QByteArray::number(entry.score()));
        out.append(R"(,"note":)");
        entry.appendQuotedNote(out);
        out.append(R"(,"tagNames":[)");
        bool firstName = true;
        entry.forEachTagId([&](QByteArrayView id) {
            const auto name = names.constFind(QByteArray::fromRawData(id.data(), id.size()));
            // Unknown ids (removed tags) and empty names are left out.
            if (name == names.cend() || name->isEmpty())
                return;
            if (!firstName)
                out.append(',');
            firstName = false;
            out.append(*name);
        });
        out.append(R"(],"deleted":false)");
        // The service keeps the newest version of each day by this time; an entry whose time
        // is not a timestamp goes without one.
        constexpr QByteArrayView kUpdatedAt = R"(,"updatedAt":)";
        out.append(kUpdatedAt);
        if (!entry.appendQuotedUpdatedAt(out))
            out.chop(kUpdatedAt.size());
        out.append('}');
    }
    for (const QString &date : m_mood.deletedDates()) {
        beginRecord();
        JsonText::appendString(out, QStringView(date));
        out.append(R"(,"score":0,"note":"","tagNames":[],"deleted":true)");
        const QString deletedAt = m_mood.deletedAt(date);
        if (!deletedAt.isEmpty()) {
            out.append(R"(,"deletedAt":)");
            JsonText::appendString(out, QStringView(deletedAt));
        }
        out.append('}');
    }
    out.append("]}");
    return out;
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

    for (qsizetype i = 0; i < pulled.drafts.size(); ++i) {
        if (!names[size_t(i)])
            continue;
        for (const OrderedJson &value : *names[size_t(i)]) {
            // The service never holds an empty name (none is pushed); one would make a blank
            // tag.
            const QString name = fromJson(value);
            if (name.isEmpty())
                continue;
            auto id = ids.constFind(name);
            if (id == ids.cend())
                id = ids.insert(name, m_tags.addTag(name).id);
            pulled.drafts[i].tagIds.append(*id);
        }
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
    const bool nothingToPush = m_mood.entries().isEmpty() && m_mood.deletedDates().isEmpty();
    const QPointer<CloudSync> alive(this);

    if (!nothingToPush) {
        RequestOptions push;
        push.method = "POST";
        push.bodyText = pushBody();
        push.token = *token;
        const ServiceResult pushed =
            co_await m_api.apiFetch(QStringLiteral("/sync/push"), std::move(push));
        if (!alive)
            co_return abandoned();
        if (!pushed)
            co_return pushed.error();
    }
    m_mood.clearDeletedBefore(mark);

    RequestOptions pull;
    pull.method = "POST";
    pull.body = OrderedJson::object();
    pull.token = *token;
    const ServiceResult pulled =
        co_await m_api.apiFetch(QStringLiteral("/sync/pull"), std::move(pull));
    if (!alive)
        co_return abandoned();
    if (!pulled)
        co_return pulled.error();
    const OrderedJson &data = pulled.data();
    const auto entries = data.is_object() ? data.find("entries") : data.end();
    if (entries == data.end() || !entries->is_array())
        co_return malformedPull();

    // A service that hands over nothing usable in place of a journal must not empty this one.
    const bool anyUsable =
        entries->empty() || std::any_of(entries->begin(), entries->end(),
                                        [](const OrderedJson &record) { return entryOf(record); });
    if (!anyUsable) {
        qCWarning(lcCloud,
                  "Sync: none of the %zu pulled records is a valid entry; the journal "
                  "stays as it was",
                  entries->size());
        co_return malformedPull();
    }

    // Names become ids and the journal is replaced with no wait in between, so nothing else can
    // run between emptying the journal and refilling it.
    const Pulled pulledJournal = draftsFrom(*entries);
    if (pulledJournal.unusable > 0) {
        qCWarning(lcCloud,
                  "Sync: %lld of the %zu pulled records are not valid entries and were "
                  "not stored; the entries of their dates here stay",
                  qlonglong(pulledJournal.unusable), entries->size());
    }
    m_mood.replaceAll(pulledJournal.drafts, mark, pulledJournal.keptDates);
    co_return std::nullopt;
}

void CloudSync::startIfSignedIn()
{
    if (!m_auth.isAuthed())
        return;
    // A dropped task runs to its end by itself; its frame goes when it finishes.
    [[maybe_unused]] const QCoro::Task<std::optional<ServiceError>> running = syncNow();
}
