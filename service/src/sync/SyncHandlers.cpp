#include "sync/SyncHandlers.h"

#include "http/ApiError.h"
#include "base/Crypto.h"
#include "storage/Database.h"
#include "http/JsonWriter.h"
#include "http/RequestBody.h"
#include "accounts/Sessions.h"
#include "http/UserText.h"

#include <algorithm>

namespace syncing {

namespace {

// Characters as people count them; the program's record screen stops at the same number.
constexpr std::size_t maxNoteCharacters = 20000;
constexpr std::size_t maxTagNames = 64;
constexpr std::size_t maxTagNameBytes = 200;
// Rows per INSERT: a few statements for a year of days, well under either engine's
// parameter limit.
constexpr std::size_t rowsPerStatement = 64;

struct PushedRecord
{
    std::string_view date;
    std::int64_t score = 0;
    std::string_view note;
    std::string tagNames; // JSON text of the list
    bool deleted = false;
    std::int64_t time = 0;
    std::size_t position = 0;
    std::string answer; // the entry as a pull returns it, once it is to be stored; empty for
                        // a deletion
};

// A record the push leaves out, with a code the program reads and a text a person can.
struct RecordRefused
{
    std::string reason;
    std::string message;
};

// One entry of a pull's answer. Tags are JSON already: push writes them from checked texts.
void appendEntry(std::string &out, std::string_view date, std::string_view score,
                 std::string_view note, std::string_view tagNames, std::int64_t time)
{
    out += R"({"entryDate":)";
    json::appendString(out, date);
    out += R"(,"score":)";
    out += score;
    out += R"(,"note":)";
    json::appendString(out, note);
    out += R"(,"tagNames":)";
    out += tagNames;
    out += R"(,"updatedAt":)";
    json::appendString(out, isoTime(time));
    out += '}';
}

std::string entryJson(std::string_view date, std::string_view score, std::string_view note,
                      std::string_view tagNames, std::int64_t time)
{
    std::string out;
    out.reserve(note.size() + tagNames.size() + 96);
    appendEntry(out, date, score, note, tagNames, time);
    return out;
}

std::optional<std::int64_t> timeOf(simdjson::dom::object record, std::string_view name)
{
    simdjson::dom::element value;
    if (record.at_key(name).get(value) || value.is_null())
        return std::nullopt;
    std::int64_t ms = 0;
    if (!parseIsoTime(RequestBody::textOf(value, name), &ms))
        RequestBody::wrongType(name, " ISO 8601 UTC 时间");
    return ms;
}

PushedRecord readRecord(simdjson::dom::element element, std::size_t position, std::int64_t now)
{
    simdjson::dom::object record;
    if (element.get_object().get(record))
        RequestBody::wrongType("entries 的每一项", "对象");
    PushedRecord out;
    out.position = position;

    simdjson::dom::element value;
    if (record.at_key("entryDate").get(value) || value.is_null())
        RequestBody::missing("entryDate");
    out.date = RequestBody::textOf(value, "entryDate");
    if (!isDateKey(out.date))
        RequestBody::wrongType("entryDate", "日期 YYYY-MM-DD");

    if (!record.at_key("deleted").get(value) && !value.is_null())
        out.deleted = RequestBody::booleanOf(value, "deleted");

    if (record.at_key("score").get(value) || value.is_null()) {
        if (!out.deleted)
            RequestBody::missing("score");
    } else {
        out.score = RequestBody::integerOf(value, "score");
        if (!out.deleted && (out.score < 1 || out.score > 10))
            RequestBody::wrongType("score", " 1 到 10 的整数");
    }

    if (!record.at_key("note").get(value) && !value.is_null()) {
        out.note = RequestBody::textOf(value, "note");
        // No text has more characters than bytes: only a long one is counted.
        if (out.note.size() > maxNoteCharacters &&
            usertext::perceivedLength(out.note) > maxNoteCharacters)
            throw RecordRefused{"noteTooLong",
                                "笔记过长，最多 " + std::to_string(maxNoteCharacters) + " 字"};
    }

    out.tagNames = "[";
    if (!record.at_key("tagNames").get(value) && !value.is_null()) {
        simdjson::dom::array names;
        if (value.get_array().get(names))
            RequestBody::wrongType("tagNames", "文本列表");
        std::size_t count = 0;
        for (simdjson::dom::element name : names) {
            const std::string_view text = RequestBody::textOf(name, "tagNames 的每一项");
            if (++count > maxTagNames || text.size() > maxTagNameBytes)
                throw RecordRefused{"tagsTooLong", "标签过多或过长"};
            if (count > 1)
                out.tagNames += ',';
            json::appendString(out.tagNames, text);
        }
    }
    out.tagNames += ']';

    // A deletion may carry its own time; either way the record's time decides.
    std::optional<std::int64_t> time = out.deleted ? timeOf(record, "deletedAt") : std::nullopt;
    if (!time)
        time = timeOf(record, "updatedAt");
    // Without a time (an older program) the record is the newest. A clock ahead of the
    // service's counts as now, or a far-future time would win against every later edit.
    out.time = time ? std::min(*time, now) : now;
    if (out.deleted) {
        out.score = 0;
        out.note = {};
        out.tagNames = "[]";
    }
    return out;
}

// Columns of one pushed row after the account: date, score, note, tags, deleted, time, answer
// text, when stored, sequence number.
constexpr int columnsPerRow = 9;
constexpr int seqColumn = 8;

std::string insertSql(std::size_t rows)
{
    std::string sql =
        "INSERT INTO journal_entries (account_id, entry_date, score, note, tag_names, "
        "deleted, updated_at, entry_json, stored_at, seq) VALUES ";
    int n = 2;
    for (std::size_t r = 0; r < rows; ++r) {
        sql += r ? ",($1" : "($1";
        for (int column = 0; column < columnsPerRow; ++column)
            sql += ",$" + std::to_string(n++);
        sql += ')';
    }
    // Only a version at least as new replaces the kept one; equal times take the later push.
    // The same version again is left as it is: the answer text holds date, score, note, tags
    // and time, so with `deleted` it tells what changed. An older version that differs keeps
    // the stored one but takes a new number, so the pusher's next pull brings it the winner.
    const std::string differs =
        "(excluded.deleted <> journal_entries.deleted "
        "OR excluded.entry_json IS DISTINCT FROM journal_entries.entry_json)";
    const std::string wins = "(excluded.updated_at > journal_entries.updated_at "
                             "OR (excluded.updated_at = journal_entries.updated_at AND " +
                             differs + "))";
    sql += " ON CONFLICT (account_id, entry_date) DO UPDATE SET ";
    bool first = true;
    for (const char *column :
         {"score", "note", "tag_names", "deleted", "updated_at", "entry_json", "stored_at"}) {
        sql += first ? "" : ", ";
        first = false;
        sql += std::string(column) + " = CASE WHEN " + wins + " THEN excluded." + column +
               " ELSE journal_entries." + column + " END";
    }
    sql += ", seq = excluded.seq WHERE " + wins + " OR " + differs;
    return sql;
}

struct Statement
{
    std::string sql;
    std::vector<SqlValue> params;
};

// The upserts of a push, a few rows each, ready before the write transaction starts; only the
// sequence numbers are filled in there.
std::vector<Statement> upserts(const std::vector<PushedRecord *> &records,
                               const std::string &accountId, std::int64_t now)
{
    std::vector<Statement> out;
    for (std::size_t start = 0; start < records.size(); start += rowsPerStatement) {
        const std::size_t count = std::min(rowsPerStatement, records.size() - start);
        Statement &statement = out.emplace_back(Statement{insertSql(count), {}});
        statement.params.reserve(1 + count * columnsPerRow);
        statement.params.emplace_back(SqlView{accountId});
        for (std::size_t i = start; i < start + count; ++i) {
            const PushedRecord &r = *records[i];
            statement.params.emplace_back(SqlView{r.date});
            statement.params.emplace_back(r.score);
            statement.params.emplace_back(SqlView{r.note});
            statement.params.emplace_back(SqlView{r.tagNames});
            statement.params.emplace_back(std::int64_t(r.deleted));
            statement.params.emplace_back(r.time);
            if (r.deleted)
                statement.params.emplace_back(nullptr);
            else
                statement.params.emplace_back(SqlView{r.answer});
            statement.params.emplace_back(now);
            statement.params.emplace_back(std::int64_t(0));
        }
    }
    return out;
}

// The next `count` numbers of the account's sequence; the first of them. Holds the counter's
// row until the transaction ends.
std::int64_t takeNumbers(SqlConnection &c, const std::string &accountId, std::int64_t count)
{
    c.query("INSERT INTO journal_sync (account_id, seq, floor_seq) VALUES ($1, 0, 0) "
            "ON CONFLICT (account_id) DO NOTHING",
            {accountId});
    const SqlRows last =
        c.query("UPDATE journal_sync SET seq = seq + $2 WHERE account_id = $1 RETURNING seq",
                {accountId, count});
    return last.integer(0, 0) - count + 1;
}

// Drops the account's tombstones older than their lifetime, raising the floor below which a
// cursor can no longer be served.
void dropOldTombstones(SqlConnection &c, const std::string &accountId, std::int64_t before)
{
    const SqlRows gone = c.query("DELETE FROM journal_entries WHERE account_id = $1 "
                                 "AND deleted = 1 AND stored_at < $2 RETURNING seq",
                                 {accountId, before});
    std::int64_t newest = 0;
    for (std::size_t r = 0; r < gone.size(); ++r)
        newest = std::max(newest, gone.integer(r, 0));
    if (newest > 0) {
        c.query("UPDATE journal_sync SET floor_seq = $2 WHERE account_id = $1 AND floor_seq < $2",
                {accountId, newest});
    }
}

// Whether storing `record` over the stored row would change nothing: the same version again, its
// answer text written already, or a deletion no newer than the one kept. The stored answer text
// was written from the stored fields, so equal fields mean an equal text without writing it.
// Columns: deleted, whether there is an answer text, score, note, tags, time.
bool storedAlready(const PushedRecord &record, const SqlRowView &stored)
{
    if (record.deleted != (stored.integer(0) != 0))
        return false;
    const bool answered = stored.integer(1) != 0;
    if (record.deleted)
        return !answered && record.time <= stored.integer(5);
    return answered && record.time == stored.integer(5) && record.score == stored.integer(2) &&
           record.note == stored.text(3) && record.tagNames == stored.text(4);
}

// The records, in date order, that would change the account's journal; read without the writer,
// so a push of what the service holds already never waits for it.
std::vector<PushedRecord *> changedOnly(SqlConnection &c, const std::string &accountId,
                                        const std::vector<PushedRecord *> &records)
{
    std::vector<PushedRecord *> changed;
    std::size_t next = 0;
    c.each("SELECT entry_date, deleted, CASE WHEN entry_json IS NULL THEN 0 ELSE 1 END, score, "
           "note, tag_names, updated_at FROM journal_entries "
           "WHERE account_id = $1 AND entry_date >= $2 AND entry_date <= $3 ORDER BY entry_date",
           {SqlView{accountId}, SqlView{records.front()->date}, SqlView{records.back()->date}},
           [&](const SqlRowView &row) {
               const std::string_view date = row.text(0);
               while (next < records.size() && records[next]->date < date)
                   changed.push_back(records[next++]);
               if (next < records.size() && records[next]->date == date) {
                   if (!storedAlready(*records[next], row.from(1)))
                       changed.push_back(records[next]);
                   ++next;
               }
           });
    while (next < records.size())
        changed.push_back(records[next++]);
    return changed;
}

// The date of a record that could not be read, when it names one as a text.
std::optional<std::string_view> dateOf(simdjson::dom::element element)
{
    simdjson::dom::object record;
    simdjson::dom::element value;
    std::string_view date;
    if (element.get_object().get(record) || record.at_key("entryDate").get(value) ||
        value.get_string().get(date))
        return std::nullopt;
    return date;
}

void appendRefusal(std::string &out, std::optional<std::string_view> date, std::string_view reason,
                   std::string_view message)
{
    out += out.empty() ? "{\"entryDate\":" : ",{\"entryDate\":";
    if (date)
        json::appendString(out, *date);
    else
        out += "null";
    out += ",\"reason\":";
    json::appendString(out, reason);
    out += ",\"message\":";
    json::appendString(out, message);
    out += '}';
}

} // namespace

std::string push(ServiceContext &context, const Request &request, const std::string &accountId)
{
    const RequestBody body(request.body, context.config.maxJsonDepth);
    simdjson::dom::element value;
    simdjson::dom::array entries;
    if (body.root().at_key("entries").get(value))
        RequestBody::missing("entries");
    if (value.get_array().get(entries))
        RequestBody::wrongType("entries", "列表");

    // A record that cannot be kept is answered by its date and reason; the others are stored.
    const std::int64_t now = context.now();
    std::vector<PushedRecord> read;
    read.reserve(entries.size());
    std::string refused;
    std::size_t position = 0;
    for (simdjson::dom::element element : entries) {
        try {
            read.push_back(readRecord(element, position++, now));
        } catch (const RecordRefused &refusal) {
            appendRefusal(refused, dateOf(element), refusal.reason, refusal.message);
        } catch (const ApiError &error) {
            appendRefusal(refused, dateOf(element), "invalid", error.what());
        }
    }
    // By date, and a date's records in the order pushed: of those the newest by time is kept,
    // the later one at equal times.
    std::vector<PushedRecord *> sorted;
    sorted.reserve(read.size());
    for (PushedRecord &record : read)
        sorted.push_back(&record);
    std::sort(sorted.begin(), sorted.end(), [](const PushedRecord *a, const PushedRecord *b) {
        return a->date != b->date ? a->date < b->date : a->position < b->position;
    });
    std::vector<PushedRecord *> records;
    records.reserve(sorted.size());
    for (PushedRecord *record : sorted) {
        if (records.empty() || records.back()->date != record->date)
            records.push_back(record);
        else if (record->time >= records.back()->time)
            records.back() = record;
    }

    const std::string answer = "{\"refused\":[" + refused + "]}";
    if (records.empty())
        return answer;
    context.database.read([&](SqlConnection &c) { records = changedOnly(c, accountId, records); });
    if (records.empty())
        return answer;
    for (PushedRecord *r : records) {
        if (!r->deleted)
            r->answer = entryJson(r->date, std::to_string(r->score), r->note, r->tagNames, r->time);
    }
    // The one writer waits only for the statements themselves.
    std::vector<Statement> statements = upserts(records, accountId, now);
    const std::int64_t tombstonesBefore =
        now -
        std::chrono::duration_cast<std::chrono::milliseconds>(context.config.tombstoneLifetime)
            .count();
    context.database.write([&](SqlConnection &c) {
        dropOldTombstones(c, accountId, tombstonesBefore);
        std::int64_t number = takeNumbers(c, accountId, std::int64_t(records.size()));
        for (Statement &statement : statements) {
            for (std::size_t at = 1 + seqColumn; at < statement.params.size(); at += columnsPerRow)
                statement.params[at] = number++;
            c.query(statement.sql, statement.params);
        }
    });
    return answer;
}

namespace {

// The cursor a pull carries; nothing for a pull without one (an older program's "{}").
std::optional<std::int64_t> cursorOf(const Request &request, int maxDepth)
{
    if (request.body.empty())
        return std::nullopt;
    const RequestBody body(request.body, maxDepth);
    simdjson::dom::element value;
    if (body.root().at_key("cursor").get(value) || value.is_null())
        return std::nullopt;
    const std::int64_t cursor = RequestBody::integerOf(value, "cursor");
    if (cursor < 0)
        RequestBody::wrongType("cursor", "非负整数");
    return cursor;
}

// Where the account's journal stands: its counter, the floor of the cursors it can serve, and
// the version a kept answer is checked against. Columns after the account in a pull's first
// query; the newest numbered row is one step down the sequence index.
constexpr std::string_view standingColumns =
    ", j.seq, j.floor_seq, (SELECT e.stored_at FROM journal_entries e "
    "WHERE e.account_id = s.account_id ORDER BY e.seq DESC LIMIT 1)";
constexpr std::string_view standingJoin = "LEFT JOIN journal_sync j ON j.account_id = s.account_id";

struct Standing
{
    std::int64_t newest = 0;
    std::int64_t floor = 0;
    PullAnswers::Version version;
};

Standing standingOf(const SqlRowView &row)
{
    // No counter row: nothing pushed since numbering began, and 0 for all three.
    return {row.integer(1), row.integer(2), {row.integer(1), row.integer(3)}};
}

constexpr std::string_view envelopeStart = R"({"success":true,"data":{"entries":[)";

// The whole journal's answer, envelope and all, written straight from the rows.
std::string wholeJournal(SqlConnection &c, const std::string &accountId, std::int64_t newest)
{
    std::string out;
    out.reserve(64 * 1024);
    out += envelopeStart;
    bool first = true;
    bool missing = false;
    c.each("SELECT entry_json FROM journal_entries "
           "WHERE account_id = $1 AND deleted = 0 ORDER BY entry_date",
           {SqlView{accountId}}, [&](const SqlRowView &row) {
               if (missing || row.isNull(0)) {
                   missing = true;
                   return;
               }
               if (!first)
                   out += ',';
               first = false;
               out += row.text(0);
           });
    if (missing) {
        // Some rows were stored before their answer text was: this pull writes them all.
        out.resize(envelopeStart.size());
        first = true;
        c.each("SELECT entry_date, score, note, tag_names, updated_at FROM journal_entries "
               "WHERE account_id = $1 AND deleted = 0 ORDER BY entry_date",
               {SqlView{accountId}}, [&](const SqlRowView &row) {
                   if (!first)
                       out += ',';
                   first = false;
                   appendEntry(out, row.text(0), row.text(1), row.text(2), row.text(3),
                               row.integer(4));
               });
    }
    out += "],\"cursor\":";
    json::appendInt(out, newest);
    out += ",\"full\":true}}";
    return out;
}

// What changed after `cursor`, up to `newest`.
std::string changesAfter(SqlConnection &c, const std::string &accountId, std::int64_t cursor,
                         std::int64_t newest)
{
    std::string out;
    out += envelopeStart;
    std::string deleted;
    c.each("SELECT entry_date, deleted, entry_json, score, note, tag_names, updated_at "
           "FROM journal_entries WHERE account_id = $1 AND seq > $2 AND seq <= $3 "
           "ORDER BY entry_date",
           {SqlView{accountId}, cursor, newest}, [&](const SqlRowView &row) {
               if (row.integer(1) != 0) {
                   if (!deleted.empty())
                       deleted += ',';
                   json::appendString(deleted, row.text(0));
                   return;
               }
               if (out.size() > envelopeStart.size())
                   out += ',';
               if (!row.isNull(2))
                   out += row.text(2);
               else
                   appendEntry(out, row.text(0), row.text(3), row.text(4), row.text(5),
                               row.integer(6));
           });
    out += "],\"deletedDates\":[";
    out += deleted;
    out += "],\"cursor\":";
    json::appendInt(out, newest);
    out += ",\"full\":false}}";
    return out;
}

} // namespace

std::optional<std::string> pull(ServiceContext &context, const Request &request,
                                std::string_view token)
{
    const std::optional<std::int64_t> cursor = cursorOf(request, context.config.maxJsonDepth);
    std::optional<std::string> out;
    context.database.read([&](SqlConnection &c) {
        // The token and the counter in one round trip, the counter before the rows: every
        // change numbered up to it has committed with it, so the rows read next hold them all.
        std::string accountId;
        Standing standing;
        const auto take = [&](const SqlRowView &row) {
            accountId = row.text(0);
            standing = standingOf(row);
        };
        if (request.account) {
            static const std::string sql =
                "SELECT s.account_id" + std::string(standingColumns) +
                " FROM (SELECT id AS account_id FROM accounts WHERE id = $1) s " +
                std::string(standingJoin);
            c.each(sql, {SqlView{*request.account}}, take);
        } else {
            static const std::string sql = sessions::withLiveToken(standingColumns, standingJoin);
            c.each(sql, {crypto::tokenHash(token), context.now()}, take);
        }
        if (accountId.empty())
            return;
        // Older than a dropped tombstone, or ahead of the sequence (a database restored from
        // a copy): only the whole journal is sure to be right.
        const bool full = !cursor || *cursor < standing.floor || *cursor > standing.newest;
        if (!full) {
            out = changesAfter(c, accountId, *cursor, standing.newest);
            return;
        }
        if (const auto kept = context.pulls.find(accountId, standing.version)) {
            out = *kept;
            return;
        }
        auto answer =
            std::make_shared<const std::string>(wholeJournal(c, accountId, standing.newest));
        out = *answer;
        context.pulls.keep(accountId, standing.version, std::move(answer));
    });
    return out;
}

} // namespace syncing
