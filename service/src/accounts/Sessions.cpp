/*
 * Keeps sign-in state in two tables: a session belongs to an account, and tokens belong to a
 * session. start opens a session with its first pair, accountOf resolves an access token, and
 * renew trades a refresh token for a new pair. Revocation marks the session row, which the token
 * lookups check, so one update ends all of its tokens. Every function works on the caller's
 * connection and takes the time as an argument, in milliseconds.
 */
#include "accounts/Sessions.h"

#include "base/Crypto.h"
#include "storage/Database.h"
#include "http/JsonWriter.h"

namespace sessions {

namespace {

std::int64_t ms(std::chrono::seconds s)
{
    return std::int64_t(s.count()) * 1000;
}

// The plain tokens exist only in the returned pair; the table gets their hashes, so they cannot be
// read back later. One statement inserts both rows, so a session never gains half a pair.
TokenPair issue(SqlConnection &c, const Config &config, const std::string &sessionId,
                std::int64_t nowMs)
{
    TokenPair pair{crypto::newToken(), crypto::newToken(), nowMs + ms(config.accessTokenLifetime)};
    c.query("INSERT INTO tokens (hash, session_id, kind, expires_at) VALUES "
            "($1, $3, 'access', $4), ($2, $3, 'refresh', $5)",
            {crypto::tokenHash(pair.accessToken), crypto::tokenHash(pair.refreshToken), sessionId,
             pair.accessExpiresAt, nowMs + ms(config.refreshTokenLifetime)});
    return pair;
}

} // namespace

// Run this in one transaction: prune deletes sessions without tokens, and between the two inserts
// this one has none.
TokenPair start(SqlConnection &c, const Config &config, const std::string &accountId,
                std::int64_t nowMs)
{
    const std::string sessionId = crypto::newId();
    c.query("INSERT INTO sessions (id, account_id, created_at) VALUES ($1, $2, $3)",
            {sessionId, accountId, nowMs});
    return issue(c, config, sessionId, nowMs);
}

// `columns` must begin with a comma when not empty, as in ", s.created_at". Both arguments become
// part of the SQL, so they must be fixed text; further parameters start at $3.
std::string withLiveToken(std::string_view columns, std::string_view joins)
{
    std::string sql = "SELECT s.account_id";
    sql += columns;
    sql += " FROM tokens t JOIN sessions s ON s.id = t.session_id ";
    sql += joins;
    sql += " WHERE t.hash = $1 AND t.kind = 'access' AND t.expires_at > $2 "
           "AND s.revoked_at IS NULL";
    return sql;
}

std::optional<std::string> accountOf(SqlConnection &c, const std::string &accessToken,
                                     std::int64_t nowMs)
{
    static const std::string sql = withLiveToken("", "");
    const SqlRows rows = c.query(sql, {crypto::tokenHash(accessToken), nowMs});
    if (rows.empty())
        return std::nullopt;
    return rows.text(0, 0);
}

RenewalResult renew(SqlConnection &c, const Config &config, const std::string &refreshToken,
                    std::int64_t nowMs)
{
    const std::string hash = crypto::tokenHash(refreshToken);
    // Marking it used is the claim: of two renewals racing with one token, one wins.
    const SqlRows claimed =
        c.query("UPDATE tokens SET used_at = $2 WHERE hash = $1 AND kind = 'refresh' "
                "AND used_at IS NULL AND expires_at > $2 RETURNING session_id",
                {hash, nowMs});
    if (!claimed.empty()) {
        const std::string sessionId = claimed.text(0, 0);
        const SqlRows live =
            c.query("SELECT 1 FROM sessions WHERE id = $1 AND revoked_at IS NULL", {sessionId});
        // The session was revoked earlier; the outcome is Unknown, and the token stays marked as
        // used.
        if (live.empty())
            return {};
        // The access tokens issued before stop with the old refresh token.
        c.query("UPDATE tokens SET expires_at = $2 WHERE session_id = $1 AND kind = 'access' "
                "AND expires_at > $2",
                {sessionId, nowMs});
        // Must follow the update above, which would otherwise expire the new access token too.
        return {Renewal::Renewed, issue(c, config, sessionId, nowMs), {}};
    }
    // Nothing was claimed: either the token was spent before, or it is unknown or expired unused.
    // Only the first case revokes the session, and the loser of a race lands there as well.
    const SqlRows used = c.query("SELECT session_id FROM tokens WHERE hash = $1 AND kind = "
                                 "'refresh' AND used_at IS NOT NULL",
                                 {hash});
    if (used.empty())
        return {};
    const std::string sessionId = used.text(0, 0);
    // In a transaction this must be committed although the renewal failed, or the revocation is
    // lost. The condition on revoked_at keeps the time of the first one.
    c.query("UPDATE sessions SET revoked_at = $2 WHERE id = $1 AND revoked_at IS NULL",
            {sessionId, nowMs});
    return {Renewal::Reused, std::nullopt, sessionId};
}

void revokeAll(SqlConnection &c, const std::string &accountId, std::int64_t nowMs)
{
    c.query("UPDATE sessions SET revoked_at = $2 WHERE account_id = $1 AND revoked_at IS NULL",
            {accountId, nowMs});
}

void revokeByRefresh(SqlConnection &c, const std::string &refreshToken, std::int64_t nowMs)
{
    c.query("UPDATE sessions SET revoked_at = $2 WHERE revoked_at IS NULL AND id IN "
            "(SELECT session_id FROM tokens WHERE hash = $1 AND kind = 'refresh')",
            {crypto::tokenHash(refreshToken), nowMs});
}

// Spent refresh tokens also stay until they expire, which is how long a reuse can be recognised.
void prune(SqlConnection &c, std::int64_t nowMs)
{
    c.query("DELETE FROM tokens WHERE expires_at < $1", {nowMs});
    // Comes second so that sessions emptied by the first delete go in the same pass.
    c.query("DELETE FROM sessions WHERE NOT EXISTS "
            "(SELECT 1 FROM tokens WHERE tokens.session_id = sessions.id)");
}

// accessExpiresAt is left out, so a client does not learn the expiry from this text.
std::string tokensJson(const TokenPair &tokens)
{
    std::string out = R"({"accessToken":)";
    json::appendString(out, tokens.accessToken);
    out += R"(,"refreshToken":)";
    json::appendString(out, tokens.refreshToken);
    out += '}';
    return out;
}

} // namespace sessions
