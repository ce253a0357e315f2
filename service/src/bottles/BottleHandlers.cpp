/*
 * Answers the requests about drifting bottles: throwing and picking them, liking, commenting,
 * listing notifications and reporting. Each handler checks its input first, does its SQL inside
 * one database.read or database.write callback, and builds the JSON answer by hand afterwards.
 * Refusals are thrown as ApiError, also from within a callback, which skips the statements that
 * follow. The status column ties the handlers together: throwBottle() and comment() store a text
 * as open or held, report() can turn open into hidden, and strangers are shown only what is open.
 */
#include "bottles/BottleHandlers.h"

#include "http/ApiError.h"
#include "base/Crypto.h"
#include "storage/Database.h"
#include "http/JsonWriter.h"
#include "http/RateLimits.h"
#include "http/RequestBody.h"
#include "http/UserText.h"
#include "textsafety/TextSafety.h"

#include <chrono>
#include <initializer_list>
#include <string_view>

namespace bottles {

namespace {

constexpr std::size_t maxCharacters = 280; // bottles and comments alike, as people count them
constexpr std::size_t maxReasonCharacters = 200;
constexpr std::size_t previewCharacters = 40;
constexpr std::int64_t commentsShown = 200;
constexpr std::int64_t notificationsShown = 100;
// Draws of a pick key before counting instead: each misses only on a key whose bottle no longer
// drifts or is the picker's own, so more than a few misses in a row mean a sea mostly of those.
constexpr int pickDraws = 16;

const char *const emptySea = "海面上暂时没有漂流瓶，过一会儿再来看看吧～";
const char *const thrown = "漂流瓶已经扔进大海，愿它遇见温柔的人。";
const char *const heldForReview = "你的漂流瓶需要先经过审核，通过后才会漂向大海。";
const char *const heldWithCare = "你的漂流瓶我们先替你收好了，会有人认真看一看。";
const char *const commented = "评论已发送。";
const char *const commentHeld = "你的评论需要先经过审核，通过后才会显示。";
const char *const gone = "这个漂流瓶已经不在了";
const char *const commentGone = "这条评论已经不在了";

// The {id} of "/api/bottles/{id}/…", already checked by the router to be one segment.
std::string bottleIdOf(const Request &request)
{
    // "/api/bottles/ab12/like" gives "ab12". A path shorter than the prefix would make substr
    // throw, so this is only for routes below it.
    constexpr std::string_view prefix = "/api/bottles/";
    const std::string_view rest = std::string_view(request.path).substr(prefix.size());
    return std::string(rest.substr(0, rest.find('/')));
}

std::string checkedContent(const RequestBody &body)
{
    // Trimming comes first, so the empty check and the length limit apply to the very text that
    // gets stored.
    const std::string content(usertext::trimmed(body.text("content")));
    if (content.empty())
        throw ApiError(400, "内容不能为空");
    if (usertext::perceivedLength(content) > maxCharacters)
        throw ApiError(400, "内容最多 280 个字");
    return content;
}

// The start of a text, whole characters only, for a notification.
std::string preview(const std::string &text)
{
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so only the other bytes are
    // counted. The cut falls just before the 41st character: a text of exactly 40 comes back
    // whole, one of 41 as its first 40 and an ellipsis.
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == previewCharacters)
            return text.substr(0, i) + "…";
    }
    return text;
}

// A value means the limit is reached, and it is passed on with the 429 as the time to wait. Called
// inside a write callback, the throw keeps the statements after it from running.
void throwIfLimited(std::optional<int> retryAfter)
{
    if (retryAfter)
        throw ApiError(429, texts::tooMany, retryAfter);
}

// The bottle's author when it drifts (status open); nothing when it is held, hidden or gone.
std::optional<std::string> openBottleAuthor(SqlConnection &c, const std::string &bottleId)
{
    const SqlRows rows =
        c.query("SELECT author_id FROM bottles WHERE id = $1 AND status = 'open'", {bottleId});
    if (rows.empty())
        return std::nullopt;
    return rows.text(0, 0);
}

// Expects the columns id, content and like count in that order, as both picking queries select
// them. The count goes in without quotes, as a JSON number.
std::string bottleJson(const SqlRows &rows)
{
    std::string out = R"({"id":)";
    json::appendString(out, rows.text(0, 0));
    out += R"(,"content":)";
    json::appendString(out, rows.text(0, 1));
    out += R"(,"likeCount":)";
    out += rows.text(0, 2);
    out += '}';
    return out;
}

// {"<list>":[{"<names[0]>":"...",...},...]}: each row's text columns under the given names.
std::string textRowsJson(std::string_view list, const SqlRows &rows,
                         std::initializer_list<std::string_view> names)
{
    // Names match columns by position, so their order must follow the SELECT of the caller, and
    // there must be no more names than columns. The names themselves are written as keys and need
    // not equal the column names.
    std::string out = "{\"";
    out += list;
    out += "\":[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        out += r ? ",{" : "{";
        std::size_t column = 0;
        for (const std::string_view name : names) {
            if (column)
                out += ',';
            json::appendString(out, name);
            out += ':';
            json::appendString(out, rows.text(r, column++));
        }
        out += '}';
    }
    out += "]}";
    return out;
}

} // namespace

// Runs on the caller's connection, within the same write callback as the like or comment it tells
// of. Authors get no notice of what they do to their own bottles.
void notifyAuthor(SqlConnection &c, const std::string &author, const std::string &bottleId,
                  const std::string &actor, const char *kind, const std::string &text,
                  std::int64_t now)
{
    if (author == actor)
        return;
    c.query("INSERT INTO bottle_notifications "
            "(id, account_id, bottle_id, actor_id, kind, preview, created_at) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7)",
            {crypto::newId(), author, bottleId, actor, std::string(kind), preview(text), now});
}

// Tries up to pickDraws random keys, then falls back to counting the eligible bottles and taking
// one at a random place. With no eligible bottle at all, `rows` stays empty and the answer carries
// a null bottle and a message.
std::string pick(ServiceContext &context, const std::string &accountId)
{
    // Keys run 1 … highest in throwing order. A key drawn evenly is taken only when its bottle
    // drifts and is someone else's, and drawn again otherwise: every such bottle is equally
    // likely, for one index probe a draw. Taking the next one after a miss instead would favour
    // the bottle behind each gap of held, hidden and one's own bottles.
    static constexpr const char *atKey =
        "SELECT id, content, (SELECT COUNT(*) FROM bottle_likes l WHERE l.bottle_id = b.id) "
        "FROM bottles b WHERE pick_key = $1 AND status = 'open' AND author_id <> $2";
    static constexpr const char *eligible =
        "SELECT COUNT(*) FROM bottles WHERE status = 'open' AND author_id <> $1";
    static constexpr const char *atPlace =
        "SELECT id, content, (SELECT COUNT(*) FROM bottle_likes l WHERE l.bottle_id = b.id) "
        "FROM bottles b WHERE status = 'open' AND author_id <> $1 "
        "ORDER BY pick_key LIMIT 1 OFFSET $2";
    SqlRows rows;
    context.database.read([&](SqlConnection &c) {
        const SqlRows highest = c.query("SELECT MAX(pick_key) FROM bottles");
        // MAX over an empty table still returns one row, holding NULL; without this test there
        // would be no range to draw from.
        if (highest.isNull(0, 0))
            return;
        const auto keys = std::uint64_t(highest.integer(0, 0));
        for (int draw = 0; draw < pickDraws && rows.empty(); ++draw) {
            // below() gives 0 to keys - 1, and adding 1 shifts that to the keys in use: with 5
            // keys, 1 to 5.
            const auto key = std::int64_t(context.chance.below(keys) + 1);
            rows = c.query(atKey, {key, accountId});
        }
        if (!rows.empty())
            return;
        // Counting walks the drifting index, still evenly.
        const std::int64_t count = c.query(eligible, {accountId}).integer(0, 0);
        // With 3 eligible bottles the offset is 0, 1 or 2, so it stays within the ordered list.
        // Both queries need the same conditions, or the offset could point past the end or leave
        // some bottles out.
        if (count > 0)
            rows = c.query(atPlace,
                           {accountId, std::int64_t(context.chance.below(std::uint64_t(count)))});
    });
    std::string out = R"({"bottle":)";
    if (rows.empty()) {
        out += R"(null,"message":)";
        json::appendString(out, emptySea);
    } else {
        out += bottleJson(rows);
        out += R"(,"message":"")";
    }
    out += '}';
    return out;
}

std::string throwBottle(ServiceContext &context, const Request &request,
                        const std::string &accountId)
{
    const RequestBody body(request.body, context.config.maxJsonDepth);
    const std::string content = checkedContent(body);
    // The second value is the reason for holding the text; an empty one lets it through. It
    // decides the status, is stored as held_reason and sets "held" in the answer.
    const auto [inCrisis, filtered] = textsafety::judged(content);
    const std::int64_t now = context.now();
    context.database.write([&](SqlConnection &c) {
        // The content was checked before this, so a bottle refused as empty or too long does not
        // use up any of the allowance.
        throwIfLimited(
            ratelimits::hit(c, "bottles:" + accountId, context.config.bottlesPerAccount, now));
        // Taken last, so the counter row is held for as short a time as can be.
        const std::int64_t key = c.query("UPDATE counters SET last_value = last_value + 1 "
                                         "WHERE name = 'bottle-pick-key' RETURNING last_value")
                                     .integer(0, 0);
        // A held bottle gets its key now as well. pick() passes over it by its status alone, so
        // turning the status to open is enough to make it drift.
        c.query("INSERT INTO bottles (id, author_id, content, status, held_reason, pick_key, "
                "created_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
                {crypto::newId(), accountId, content,
                 std::string(filtered.empty() ? "open" : "held"), filtered, key, now});
    });
    std::string message = filtered.empty() ? thrown : heldForReview;
    // The crisis wording replaces the usual message here, whereas comment() keeps its message and
    // adds the resources after it.
    if (inCrisis)
        message = std::string(heldWithCare) + "\n\n" + textsafety::crisisResources();
    std::string out = R"({"message":)";
    json::appendString(out, message);
    out += R"(,"held":)";
    out += filtered.empty() ? "false" : "true";
    out += R"(,"crisis":)";
    out += inCrisis ? "true" : "false";
    out += '}';
    return out;
}

std::string like(ServiceContext &context, const Request &request, const std::string &accountId)
{
    const std::string bottleId = bottleIdOf(request);
    const std::int64_t now = context.now();
    std::int64_t likes = 0;
    context.database.write([&](SqlConnection &c) {
        const auto author = openBottleAuthor(c, bottleId);
        if (!author)
            throw ApiError(404, gone);
        // RETURNING yields a row only when the like is new. Liking again is therefore no error,
        // but it changes no count and sends the author no second notification.
        const SqlRows added =
            c.query("INSERT INTO bottle_likes (bottle_id, account_id, created_at) "
                    "VALUES ($1, $2, $3) ON CONFLICT DO NOTHING RETURNING 1",
                    {bottleId, accountId, now});
        if (!added.empty()) {
            const SqlRows bottle = c.query("SELECT content FROM bottles WHERE id = $1", {bottleId});
            notifyAuthor(c, *author, bottleId, accountId, "like", bottle.text(0, 0), now);
        }
        // Counted after the insert on the same connection, so the number includes the like just
        // given.
        likes = c.query("SELECT COUNT(*) FROM bottle_likes WHERE bottle_id = $1", {bottleId})
                    .integer(0, 0);
    });
    return R"({"likeCount":)" + std::to_string(likes) + "}";
}

std::string comments(ServiceContext &context, const Request &request, const std::string &accountId)
{
    const std::string bottleId = bottleIdOf(request);
    SqlRows rows;
    context.database.read([&](SqlConnection &c) {
        // Its author may read the comments of a bottle that no longer drifts; no one else.
        const SqlRows bottle =
            c.query("SELECT 1 FROM bottles WHERE id = $1 AND (status = 'open' OR "
                    "(author_id = $2 AND status <> 'removed'))",
                    {bottleId, accountId});
        if (bottle.empty())
            throw ApiError(404, gone);
        // Held and hidden comments are left out for everyone, the bottle's author included. The id
        // settles the order of comments with the same time, and the limit keeps the oldest 200.
        rows = c.query("SELECT id, content FROM bottle_comments WHERE bottle_id = $1 AND "
                       "status = 'open' ORDER BY created_at, id LIMIT $2",
                       {bottleId, commentsShown});
    });
    return textRowsJson("comments", rows, {"id", "content"});
}

std::string comment(ServiceContext &context, const Request &request, const std::string &accountId)
{
    const std::string bottleId = bottleIdOf(request);
    const RequestBody body(request.body, context.config.maxJsonDepth);
    const std::string content = checkedContent(body);
    const auto [inCrisis, held] = textsafety::judged(content);
    const std::int64_t now = context.now();
    context.database.write([&](SqlConnection &c) {
        // The bottle is looked up before the limit is hit, so commenting on one that is gone costs
        // nothing. The author found here is the one to notify below.
        const auto author = openBottleAuthor(c, bottleId);
        if (!author)
            throw ApiError(404, gone);
        throwIfLimited(
            ratelimits::hit(c, "comments:" + accountId, context.config.commentsPerAccount, now));
        c.query("INSERT INTO bottle_comments (id, bottle_id, author_id, content, status, "
                "held_reason, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
                {crypto::newId(), bottleId, accountId, content,
                 std::string(held.empty() ? "open" : "held"), held, now});
        // The notification would carry a preview of the text, so a held comment sends none.
        if (held.empty())
            notifyAuthor(c, *author, bottleId, accountId, "comment", content, now);
    });
    std::string message = held.empty() ? commented : commentHeld;
    if (inCrisis)
        message += "\n\n" + textsafety::crisisResources();
    std::string out = R"({"message":)";
    json::appendString(out, message);
    out += R"(,"held":)";
    out += held.empty() ? "false" : "true";
    out += R"(,"crisis":)";
    out += inCrisis ? "true" : "false";
    out += '}';
    return out;
}

std::string notifications(ServiceContext &context, const std::string &accountId)
{
    SqlRows rows;
    context.database.read([&](SqlConnection &c) {
        // Newest first, so the limit drops the oldest ones. The kind column, "like" or "comment",
        // goes out under the name "type".
        rows = c.query("SELECT id, kind, preview FROM bottle_notifications WHERE account_id = $1 "
                       "ORDER BY created_at DESC, id LIMIT $2",
                       {accountId, notificationsShown});
    });
    return textRowsJson("notifications", rows, {"id", "type", "preview"});
}

// Stores the report, then counts the reporters that matter and hides the target once they reach
// the threshold. The reporter gets the same answer whether or not the target was hidden.
std::string report(ServiceContext &context, const Request &request, const std::string &accountId)
{
    const RequestBody body(request.body, context.config.maxJsonDepth);
    const std::string type(body.text("targetType"));
    const std::string id(body.text("targetId"));
    // A missing reason is stored as an empty text, so giving one is optional.
    const std::string reason(usertext::trimmed(body.optionalText("reason").value_or("")));
    if (type != "bottle" && type != "comment")
        RequestBody::wrongType("targetType", " bottle 或 comment");
    if (id.empty() || id.size() > 64)
        RequestBody::wrongType("targetId", "漂流瓶或评论的 id");
    if (usertext::perceivedLength(reason) > maxReasonCharacters)
        throw ApiError(400, "举报理由最多 200 个字");
    // A table name cannot be a bound parameter, so it is joined into the SQL below. It is one of
    // these two literals, never text from the request.
    const char *table = type == "bottle" ? "bottles" : "bottle_comments";
    const std::int64_t now = context.now();
    context.database.write([&](SqlConnection &c) {
        // Held and hidden targets can still be reported; only removed or unknown ones answer 404,
        // and before the limit is hit.
        const SqlRows target = c.query(std::string("SELECT status FROM ") + table +
                                           " WHERE id = $1 AND status <> 'removed'",
                                       {id});
        if (target.empty())
            throw ApiError(404, type == "bottle" ? gone : commentGone);
        throwIfLimited(
            ratelimits::hit(c, "reports:" + accountId, context.config.reportsPerAccount, now));
        // One report per person and target: a second one changes nothing.
        c.query("INSERT INTO reports (target_type, target_id, reporter_id, reason, created_at) "
                "VALUES ($1, $2, $3, $4, $5) ON CONFLICT DO NOTHING",
                {type, id, accountId, reason, now});
        // Only accounts old enough count: new ones cost nothing to make.
        const std::int64_t bornBefore =
            now - std::chrono::duration_cast<std::chrono::milliseconds>(
                      context.config.reportMinAccountAge)
                      .count();
        // With a threshold of 3 and a minimum age of one day, two older accounts and one made an
        // hour ago count as 2, so the target stays. The young account's report begins to count
        // after a day, but the sum is only taken again when another report of that target comes
        // in. Reports already reviewed are left out, so they cannot hide the target a second time.
        const std::int64_t reporters =
            c.query("SELECT COUNT(*) FROM reports JOIN accounts ON accounts.id = "
                    "reports.reporter_id WHERE reports.target_type = $1 AND "
                    "reports.target_id = $2 AND reports.reviewed_at IS NULL AND "
                    "accounts.created_at <= $3",
                    {type, id, bornBefore})
                .integer(0, 0);
        // Only an open target changes; a held one keeps its status however many reports it
        // gathers.
        if (reporters >= context.config.reportThreshold)
            c.query(std::string("UPDATE ") + table +
                        " SET status = 'hidden' WHERE id = $1 AND status = 'open'",
                    {id});
    });
    return "null";
}

} // namespace bottles
