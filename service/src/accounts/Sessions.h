#pragma once

#include "base/Config.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class SqlConnection;

struct TokenPair
{
    std::string accessToken;
    std::string refreshToken;
    std::int64_t accessExpiresAt = 0;
};

// Sessions and their tokens. Tokens are random and stored only as hashes; a refresh token is
// good once, and showing it again revokes its whole session (someone else has a copy).
namespace sessions {

TokenPair start(SqlConnection &c, const Config &config, const std::string &accountId,
                std::int64_t nowMs);

// The account of a live access token.
std::optional<std::string> accountOf(SqlConnection &c, const std::string &accessToken,
                                     std::int64_t nowMs);
// A query of the live access token hashed in $1 at the time $2, so that a handler can read what
// it needs in the same round trip: it selects s.account_id, then `columns`, with `joins` (which
// may refer to s.account_id) between the sessions and the condition.
std::string withLiveToken(std::string_view columns, std::string_view joins);

enum class Renewal { Renewed, Unknown, Reused };
struct RenewalResult
{
    Renewal outcome = Renewal::Unknown;
    std::optional<TokenPair> tokens;
    std::string sessionId; // set when Reused
};
RenewalResult renew(SqlConnection &c, const Config &config, const std::string &refreshToken,
                    std::int64_t nowMs);

void revokeAll(SqlConnection &c, const std::string &accountId, std::int64_t nowMs);
// Ends the session a refresh token belongs to, spent or not: none of its tokens works after.
void revokeByRefresh(SqlConnection &c, const std::string &refreshToken, std::int64_t nowMs);
// Drops tokens past their end.
void prune(SqlConnection &c, std::int64_t nowMs);

std::string tokensJson(const TokenPair &tokens);

} // namespace sessions
