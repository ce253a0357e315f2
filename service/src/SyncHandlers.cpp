#include "SyncHandlers.h"

#include "ApiError.h"
#include "Database.h"
#include "JsonWriter.h"
#include "RequestBody.h"

#include <algorithm>
#include <unordered_map>

namespace journal {

namespace {

constexpr std::size_t maxNoteBytes = 32 * 1024;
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
    std::string answer; // the entry as a pull returns it; empty for a deletion
};

// One entry of a pull's answer. Tags are JSON already: push writes them from checked texts.
std::string entryJson(std::string_view date, std::string_view score, std::string_view note,
                      std::string_view tagNames, std::int64_t time)
{
    std::string out;
    out.reserve(note.size() + tagNames.size() + 96);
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
        if (out.note.size() > maxNoteBytes)
            throw ApiError(400, std::string(texts::badRequest) + "：note 过长");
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
                throw ApiError(400, std::string(texts::badRequest) + "：tagNames 过长");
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
    } else {
        out.answer =
            entryJson(out.date, std::to_string(out.score), out.note, out.tagNames, out.time);
    }
    return out;
}

std::string insertSql(std::size_t rows)
{
    std::string sql =
        "INSERT INTO journal_entries (account_id, entry_date, score, note, tag_names, "
        "deleted, updated_at, entry_json) VALUES ";
    int n = 2;
    for (std::size_t r = 0; r < rows; ++r) {
        sql += r ? ",($1" : "($1";
        for (int column = 0; column < 7; ++column)
            sql += ",$" + std::to_string(n++);
        sql += ')';
    }
    // Only a version at least as new replaces the kept one; equal times take the later push.
    // The same version again (every sync pushes the whole journal) is left as it is: the answer
    // text holds date, score, note, tags and time, so with `deleted` it tells what changed.
    sql += " ON CONFLICT (account_id, entry_date) DO UPDATE SET score = excluded.score, "
           "note = excluded.note, tag_names = excluded.tag_names, deleted = excluded.deleted, "
           "updated_at = excluded.updated_at, entry_json = excluded.entry_json "
           "WHERE excluded.updated_at > journal_entries.updated_at "
           "OR (excluded.updated_at = journal_entries.updated_at "
           "AND (excluded.deleted <> journal_entries.deleted "
           "OR excluded.entry_json IS DISTINCT FROM journal_entries.entry_json))";
    return sql;
}

struct Statement
{
    std::string sql;
    std::vector<SqlValue> params;
};

// The upserts of a push, a few rows each, ready before the write transaction starts.
std::vector<Statement> upserts(const std::vector<const PushedRecord *> &records,
                               const std::string &accountId)
{
    std::vector<Statement> out;
    for (std::size_t start = 0; start < records.size(); start += rowsPerStatement) {
        const std::size_t count = std::min(rowsPerStatement, records.size() - start);
        Statement &statement = out.emplace_back(Statement{insertSql(count), {}});
        statement.params.reserve(1 + count * 7);
        statement.params.emplace_back(accountId);
        for (std::size_t i = start; i < start + count; ++i) {
            const PushedRecord &r = *records[i];
            statement.params.emplace_back(std::string(r.date));
            statement.params.emplace_back(r.score);
            statement.params.emplace_back(std::string(r.note));
            statement.params.emplace_back(r.tagNames);
            statement.params.emplace_back(std::int64_t(r.deleted));
            statement.params.emplace_back(r.time);
            if (r.deleted)
                statement.params.emplace_back(nullptr);
            else
                statement.params.emplace_back(r.answer);
        }
    }
    return out;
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

    // Every record is checked before anything is stored: a bad one refuses the whole push.
    const std::int64_t now = context.now();
    std::unordered_map<std::string_view, PushedRecord> newest;
    std::size_t position = 0;
    for (simdjson::dom::element element : entries) {
        PushedRecord record = readRecord(element, position++, now);
        auto [kept, inserted] = newest.try_emplace(record.date, record);
        if (!inserted && record.time >= kept->second.time)
            kept->second = std::move(record);
    }
    std::vector<const PushedRecord *> records;
    records.reserve(newest.size());
    for (const auto &[date, record] : newest)
        records.push_back(&record);
    std::sort(records.begin(), records.end(),
              [](const PushedRecord *a, const PushedRecord *b) { return a->date < b->date; });

    if (records.empty())
        return "null";
    // The one writer waits only for the statements themselves.
    const std::vector<Statement> statements = upserts(records, accountId);
    context.database.write([&](SqlConnection &c) {
        for (const Statement &statement : statements)
            c.query(statement.sql, statement.params);
    });
    return "null";
}

std::string pull(ServiceContext &context, const std::string &accountId)
{
    std::vector<std::string> entries;
    context.database.read([&](SqlConnection &c) {
        SqlRows rows = c.query("SELECT entry_json FROM journal_entries "
                               "WHERE account_id = $1 AND deleted = 0 ORDER BY entry_date",
                               {accountId});
        entries.reserve(rows.size());
        for (auto &row : rows.rows) {
            if (!row[0])
                break;
            entries.push_back(std::move(*row[0]));
        }
        if (entries.size() == rows.size())
            return;
        // Some rows were stored before their answer text was: this pull writes them all.
        entries.clear();
        rows = c.query("SELECT entry_date, score, note, tag_names, updated_at FROM journal_entries "
                       "WHERE account_id = $1 AND deleted = 0 ORDER BY entry_date",
                       {accountId});
        for (std::size_t r = 0; r < rows.size(); ++r)
            entries.push_back(entryJson(rows.text(r, 0), rows.text(r, 1), rows.text(r, 2),
                                        rows.text(r, 3), rows.integer(r, 4)));
    });
    std::size_t size = 16;
    for (const std::string &entry : entries)
        size += entry.size() + 1;
    std::string out;
    out.reserve(size);
    out += R"({"entries":[)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i)
            out += ',';
        out += entries[i];
    }
    out += "]}";
    return out;
}

} // namespace journal
