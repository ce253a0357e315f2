#include "http/RateLimits.h"

#include "storage/Database.h"

#include <algorithm>
#include <vector>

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
    return int(std::max<std::int64_t>(1, (start + windowMs(limit) - now + 999) / 1000));
}

std::int64_t ms(std::chrono::seconds s)
{
    return std::int64_t(s.count()) * 1000;
}

// The wait after `failures` failures in a row, in SQL over the parameters $n … $n+3 that
// appendThrottleParams() adds: none before the free tries are used, then doubling up to the
// longest.
std::string waitAfter(std::string_view failures, int n)
{
    const auto p = [n](int i) { return "$" + std::to_string(n + i); };
    const std::string f(failures);
    return "(CASE WHEN " + f + " < " + p(0) + " THEN 0 WHEN " + f + " - " + p(0) + " >= " + p(1) +
           " THEN CAST(" + p(2) + " AS BIGINT) ELSE CAST(" + p(3) + " AS BIGINT) << CAST(" + f +
           " - " + p(0) + " AS INTEGER) END)";
}

void appendThrottleParams(std::vector<SqlValue> &params, const Throttle &throttle)
{
    const std::int64_t first = std::max<std::int64_t>(1, ms(throttle.firstWait));
    const std::int64_t longest = std::max(first, ms(throttle.longestWait));
    std::int64_t doublings = 0;
    while ((first << doublings) < longest)
        ++doublings;
    params.insert(params.end(), {std::int64_t(throttle.freeTries), doublings, longest, first});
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
    if (rows.empty())
        return std::nullopt;
    // At the limit already: the next attempt would be one too many.
    return over(rows.integer(0, 0) + 1, rows.integer(0, 1), limit, nowMs);
}

void forget(SqlConnection &c, const std::string &key)
{
    c.query("DELETE FROM rate_limits WHERE key = $1", {key});
}

std::optional<int> claimTry(SqlConnection &c, const std::string &key, const Throttle &throttle,
                            std::int64_t nowMs)
{
    // A row keeps the run of failures in `hits` and the time of its last try in `window_start`.
    // One statement, so that of two tries at once the second sees the first's claim.
    std::vector<SqlValue> params = {key, nowMs, nowMs - ms(throttle.forgetAfter)};
    appendThrottleParams(params, throttle);
    const SqlRows claimed = c.query(
        "INSERT INTO rate_limits (key, window_start, hits) VALUES ($1, $2, 1) "
        "ON CONFLICT (key) DO UPDATE SET "
        "hits = CASE WHEN rate_limits.window_start <= $3 THEN 1 ELSE rate_limits.hits + 1 END, "
        "window_start = $2 "
        "WHERE rate_limits.window_start <= $3 OR rate_limits.window_start + " +
            waitAfter("rate_limits.hits", 4) + " <= $2 RETURNING hits",
        params);
    if (!claimed.empty())
        return std::nullopt;
    std::vector<SqlValue> readyParams = {key};
    appendThrottleParams(readyParams, throttle);
    const SqlRows ready = c.query("SELECT window_start + " + waitAfter("hits", 2) +
                                      " FROM rate_limits WHERE key = $1",
                                  readyParams);
    const std::int64_t waitMs = ready.empty() ? 0 : ready.integer(0, 0) - nowMs;
    return int(std::max<std::int64_t>(1, (waitMs + 999) / 1000));
}

void giveBackTry(SqlConnection &c, const std::string &key)
{
    c.query("UPDATE rate_limits SET hits = hits - 1 WHERE key = $1 AND hits > 0", {key});
}

void prune(SqlConnection &c, std::int64_t nowMs)
{
    constexpr std::int64_t longestWindowMs = 2LL * 24 * 60 * 60 * 1000;
    c.query("DELETE FROM rate_limits WHERE window_start < $1", {nowMs - longestWindowMs});
}

} // namespace ratelimits
