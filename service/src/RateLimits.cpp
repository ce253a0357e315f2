/*
 * Counts events per key in one row of rate_limits that holds a window start and a hit count. hit()
 * writes the row and passes the count it gets back to over(), which turns it into a wait in
 * seconds or nothing; exceeded() feeds the same function from a plain read. prune() clears rows
 * left behind.
 */
#include "RateLimits.h"

#include "Database.h"

#include <algorithm>

namespace ratelimits {

namespace {

std::int64_t windowMs(RateLimit limit)
{
    return std::int64_t(limit.window.count()) * 1000;
}

std::optional<int> over(std::int64_t hits, std::int64_t start, RateLimit limit, std::int64_t now)
{
    if (hits <= limit.count)
        return std::nullopt;
    // Rounds up to whole seconds, and to at least 1: with a 60 s window begun at 0 and now at
    // 58500, (60000 - 58500 + 999) / 1000 gives 2.
    return int(std::max<std::int64_t>(1, (start + windowMs(limit) - now + 999) / 1000));
}

} // namespace

std::optional<int> hit(SqlConnection &c, const std::string &key, RateLimit limit,
                       std::int64_t nowMs)
{
    // One statement, so two instances counting at once cannot both start a fresh window.
    const SqlRows rows = c.query(
        "INSERT INTO rate_limits (key, window_start, hits) VALUES ($1, $2, 1) "
        "ON CONFLICT (key) DO UPDATE SET "
        "hits = CASE WHEN rate_limits.window_start <= $3 THEN 1 ELSE rate_limits.hits + 1 END, "
        "window_start = CASE WHEN rate_limits.window_start <= $3 THEN $2 "
        "ELSE rate_limits.window_start END "
        "RETURNING hits, window_start",
        {key, nowMs, nowMs - windowMs(limit)});
    return over(rows.integer(0, 0), rows.integer(0, 1), limit, nowMs);
}

std::optional<int> exceeded(SqlConnection &c, const std::string &key, RateLimit limit,
                            std::int64_t nowMs)
{
    const SqlRows rows =
        c.query("SELECT hits, window_start FROM rate_limits WHERE key = $1 AND window_start > $2",
                {key, nowMs - windowMs(limit)});
    // No row, or one whose window has ended: hit() would start again at 1.
    if (rows.empty())
        return std::nullopt;
    // At the limit already: the next attempt would be one too many.
    return over(rows.integer(0, 0) + 1, rows.integer(0, 1), limit, nowMs);
}

void forget(SqlConnection &c, const std::string &key)
{
    c.query("DELETE FROM rate_limits WHERE key = $1", {key});
}

void prune(SqlConnection &c, std::int64_t nowMs)
{
    // Two days, 172800000 ms; a limit with a longer window would lose its count while still
    // running.
    constexpr std::int64_t longestWindowMs = 2LL * 24 * 60 * 60 * 1000;
    c.query("DELETE FROM rate_limits WHERE window_start < $1", {nowMs - longestWindowMs});
}

} // namespace ratelimits
