#pragma once

#include "base/Config.h"

#include <cstdint>
#include <optional>
#include <string>

class SqlConnection;

// Fixed-window counters and throttles in the database, so every instance sees the same counts.
namespace ratelimits {

// Counts one event under `key`; the seconds until the window ends when it is over the limit.
std::optional<int> hit(SqlConnection &c, const std::string &key, RateLimit limit,
                       std::int64_t nowMs);
// The same, without counting.
std::optional<int> exceeded(SqlConnection &c, const std::string &key, RateLimit limit,
                            std::int64_t nowMs);
void forget(SqlConnection &c, const std::string &key);

// A try under a throttle, claimed before the work it guards and counted as a failure: tries at
// once see each other's claims. Nothing when the try may go ahead, else the seconds to wait.
std::optional<int> claimTry(SqlConnection &c, const std::string &key, const Throttle &throttle,
                            std::int64_t nowMs);
// Takes back one claim of a try that turned out right.
void giveBackTry(SqlConnection &c, const std::string &key);
// Drops windows that ended long ago.
void prune(SqlConnection &c, std::int64_t nowMs);

} // namespace ratelimits
