/*
 * Turns account requests into database changes and JSON answers, with mailed six-digit codes
 * proving an address and password hashes proving its owner. Handlers that take a body parse it and
 * normalize the address first, do their table work inside database.write, and refuse by throwing
 * ApiError. Where a password is hashed, the hash is awaited between two writes, so no write stays
 * open during the slow part; registration and reset check the code in the first and delete it in
 * the second. A mail is queued in the same write as the code it carries, and the queue is woken
 * after that write.
 */
#include "accounts/AccountHandlers.h"

#include "http/ApiError.h"
#include "base/Crypto.h"
#include "storage/Database.h"
#include "http/JsonWriter.h"
#include "base/Log.h"
#include "accounts/MailQueue.h"
#include "accounts/PasswordRules.h"
#include "http/RateLimits.h"
#include "http/RequestBody.h"
#include "accounts/Sessions.h"
#include "http/UserText.h"

#include <algorithm>
#include <mutex>

namespace accounts {

namespace {

constexpr std::size_t maxEmailBytes = 254;
constexpr std::size_t maxLocalPartBytes = 64;
constexpr auto npos = std::string_view::npos;
constexpr std::size_t maxDisplayNameCharacters = 32;
// Longer or empty refresh tokens are turned away before a write is opened: refresh answers with an
// error, logout with its usual null.
constexpr std::size_t maxTokenBytes = 256;

// The purpose is part of both the row's key and the hashed text, so a code mailed for registering
// cannot reset a password.
const char *const purposeRegister = "register";
const char *const purposeReset = "reset";

// Configured durations are in seconds, stored times in milliseconds: 600 s becomes 600000.
std::int64_t ms(std::chrono::seconds s)
{
    return std::int64_t(s.count()) * 1000;
}

// Both callers run this before checkCode, so a password that breaks the rules costs none of the
// code's attempts.
void requirePassword(std::string_view password, const std::string &email)
{
    if (const auto problem = passwords::problemWith(password, email))
        throw ApiError(400, *problem);
}

std::string emailFrom(const RequestBody &body)
{
    std::string email = normalizedEmail(body.text("email"));
    if (email.empty())
        throw ApiError(400, texts::badEmail);
    return email;
}

// An empty optional means the request may go on; a value is the wait, passed along with the 429.
void throwIfLimited(std::optional<int> retryAfter)
{
    if (retryAfter)
        throw ApiError(429, texts::tooMany, retryAfter);
}

void throwIfThrottled(std::optional<int> wait)
{
    if (wait)
        throw ApiError(429, texts::signInWait(*wait), wait);
}

// Login claims tries under this key, while a password reset and an account deletion clear it, so
// all three have to build it the same way.
std::string accountThrottleKey(const std::string &email)
{
    return "sign-in-account:" + email;
}

// The literal pieces hold no quotes around values: each value goes through appendString, so a
// display name containing a quote cannot break the object.
std::string userJson(const std::string &id, const std::string &email,
                     const std::string &displayName, std::int64_t createdAt)
{
    std::string out = R"({"id":)";
    json::appendString(out, id);
    out += R"(,"email":)";
    json::appendString(out, email);
    out += R"(,"displayName":)";
    json::appendString(out, displayName);
    out += R"(,"createdAt":)";
    json::appendString(out, isoTime(createdAt));
    out += '}';
    return out;
}

// `user` must already be JSON text, as userJson returns it; it is inserted without escaping.
std::string signedIn(const std::string &user, const TokenPair &tokens)
{
    return R"({"user":)" + user + R"(,"tokens":)" + sessions::tokensJson(tokens) + "}";
}

// Argon2id on the hashing pool, whose threads bound how many run at once. `password` is a view
// of the awaiting caller's request.
boost::asio::awaitable<std::string> hashed(ServiceContext &context, std::string_view password)
{
    // The job runs on another thread but gets only pointers. They stay valid because this
    // coroutine's frame, which holds `password`, lives until the co_await resumes.
    const ServiceContext *c = &context;
    const std::string_view *typed = &password;
    std::optional<std::string> hash = co_await context.hashing.run<std::optional<std::string>>(
        [c, typed] {
            return crypto::hashPassword(*typed, c->config.passwordOps, c->config.passwordMemory);
        });
    if (!hash)
        throw ApiError(503, texts::unavailable);
    co_return *hash;
}

// Both views belong to the caller, which must keep the text behind them alive until this
// completes; login does so with its local `stored` and its own copy of the request.
boost::asio::awaitable<bool> verified(ServiceContext &context, std::string_view encoded,
                                      std::string_view password)
{
    const std::string_view *stored = &encoded;
    const std::string_view *typed = &password;
    co_return co_await context.hashing.run<bool>(
        [stored, typed] { return crypto::verifyPassword(*stored, *typed); });
}

std::string codeHash(const ServiceContext &context, const std::string &purpose,
                     const std::string &email, std::string_view code)
{
    return crypto::tokenHash(purpose + '\n' + email + '\n' + std::string(code), context.codePepper);
}

bool isSixDigits(std::string_view code)
{
    return code.size() == 6 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Each try claims one of the code's attempts before it is compared, so tries in parallel
// cannot exceed the bound. With `consume` a right code is deleted.
bool checkCode(SqlConnection &c, const ServiceContext &context, const std::string &purpose,
               const std::string &email, std::string_view code, bool consume)
{
    const std::int64_t now = context.now();
    // One statement tests and counts, so no other try can slip in between. With codeAttempts at 5,
    // tries one to five find attempts at 0 to 4 and the sixth matches no row. A missing, expired
    // or used-up code all look the same here: no row.
    const SqlRows claimed =
        c.query("UPDATE codes SET attempts = attempts + 1 WHERE purpose = $1 AND email = $2 "
                "AND expires_at > $3 AND attempts < $4 RETURNING code_hash",
                {purpose, email, now, std::int64_t(context.config.codeAttempts)});
    // The format is tested after the claim, so a malformed code uses up an attempt too.
    if (claimed.empty() || !isSixDigits(code))
        return false;
    // The comparison's duration does not tell how much of the hash matched.
    if (!crypto::equalInConstantTime(claimed.text(0, 0), codeHash(context, purpose, email, code)))
        return false;
    if (!consume)
        return true;
    return !c.query("DELETE FROM codes WHERE purpose = $1 AND email = $2 AND code_hash = $3 "
                    "RETURNING 1",
                    {purpose, email, claimed.text(0, 0)})
                .empty();
}

// Rate limits for a mailed code, shared by both purposes so neither can flood an inbox.
void limitCodeRequests(SqlConnection &c, const ServiceContext &context, const std::string &email,
                       const Request &request)
{
    // Callers run this before they look for an account, so known and unknown addresses are limited
    // alike.
    const std::int64_t now = context.now();
    throwIfLimited(ratelimits::hit(c, "code-client:" + request.clientAddress,
                                   context.config.codesPerClient, now));
    throwIfLimited(
        ratelimits::hit(c, "code-address:" + email, context.config.codesPerAddress, now));
    throwIfLimited(
        ratelimits::hit(c, "code-address-day:" + email, context.config.codesPerAddressDaily, now));
}

std::string storeCode(SqlConnection &c, const ServiceContext &context, const std::string &purpose,
                      const std::string &email)
{
    std::string code = crypto::newCode();
    // There is one row per purpose and address. Asking again replaces the hash, restarts the
    // lifetime and sets attempts back to 0, so the code in an earlier mail stops working.
    c.query("INSERT INTO codes (purpose, email, code_hash, expires_at, attempts) "
            "VALUES ($1, $2, $3, $4, 0) ON CONFLICT (purpose, email) DO UPDATE SET "
            "code_hash = excluded.code_hash, expires_at = excluded.expires_at, attempts = 0",
            {purpose, email, codeHash(context, purpose, email, code),
             context.now() + ms(context.config.codeLifetime)});
    // The plain code is returned for the mail text; it cannot be read back from this table.
    return code;
}

std::string minutes(const ServiceContext &context)
{
    // Whole minutes, rounded down: 600 s gives "10", 90 s gives "1".
    return std::to_string(context.config.codeLifetime.count() / 60);
}

// Unknown addresses take as long to refuse as wrong passwords. The first few may each make one;
// the first made is kept.
boost::asio::awaitable<std::string> dummyHash(ServiceContext &context)
{
    // Shared by all requests in the process, hence the mutex. It is held only to copy or set the
    // string and is released before the co_await, where the coroutine may be suspended for long.
    static std::mutex lock;
    static std::string kept;
    std::string known;
    {
        const std::scoped_lock held(lock);
        known = kept;
    }
    if (!known.empty())
        co_return known;
    // A random secret that is dropped afterwards. Hashing it with the configured cost makes
    // checking against it as slow as checking a real password hash.
    const std::string secret = crypto::newToken();
    const std::string made = co_await hashed(context, secret);
    {
        const std::scoped_lock held(lock);
        // A request that finished later drops its own hash and returns the one already kept.
        if (kept.empty())
            kept = made;
        known = kept;
    }
    co_return known;
}

} // namespace

std::string normalizedEmail(std::string_view text)
{
    std::string email(usertext::trimmed(text));
    // Only ASCII letters are lowered, without regard to locale. Bytes outside ASCII stay as they
    // are and fail the character tests below.
    for (char &c : email) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    // Exactly one @ with something before it. An empty domain, as in "ann@", passes here and is
    // refused as an empty label further down.
    const auto at = email.find('@');
    if (email.size() > maxEmailBytes || at == std::string::npos || at == 0 ||
        at > maxLocalPartBytes || email.find('@', at + 1) != std::string::npos)
        return {};
    // Both views point into `email`, which must not change from here on.
    const std::string_view local = std::string_view(email).substr(0, at);
    const std::string_view domain = std::string_view(email).substr(at + 1);
    const auto isAlnum = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    // The plain form, less the apostrophe and backtick it would allow: an address goes into
    // mail headers and log lines, and no provider hands out quoted ones.
    constexpr std::string_view localMarks = ".!#$%&*+-/=?^_{|}~";
    // `local` is not empty, because an @ in first place was refused above; front() and back() rely
    // on that.
    if (!std::all_of(local.begin(), local.end(),
                     [&](char c) { return isAlnum(c) || localMarks.find(c) != npos; }) ||
        local.front() == '.' || local.back() == '.' || local.find("..") != npos)
        return {};
    // Host names: two labels at least, of letters, digits and inner hyphens, the last no number.
    std::size_t dots = 0;
    std::string_view last;
    // Takes one label per turn. "mail.example.com" gives mail, example and com, ending with dots
    // at 2 and last at "com". A doubled or trailing dot yields an empty label and is refused.
    for (std::string_view rest = domain;; ++dots) {
        const auto dot = rest.find('.');
        const std::string_view label = rest.substr(0, dot);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-' ||
            !std::all_of(label.begin(), label.end(),
                         [&](char c) { return isAlnum(c) || c == '-'; }))
            return {};
        last = label;
        if (dot == npos)
            break;
        rest.remove_prefix(dot + 1);
    }
    if (dots == 0 || last.size() < 2 ||
        std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    return email;
}

std::string sendRegisterCode(ServiceContext &context, const Request &request)
{
    const RequestBody body(request.body, context.config.maxJsonDepth);
    const std::string email = emailFrom(body);
    context.database.write([&](SqlConnection &c) {
        limitCodeRequests(c, context, email, request);
        // A taken address gets a notice instead of a code; the answer is the same, so this
        // endpoint tells no one which addresses have accounts.
        if (c.query("SELECT 1 FROM accounts WHERE email = $1", {email}).empty()) {
            // Code and mail are written together, so a failed write leaves neither a code that
            // nobody was sent nor a mail whose code is unknown.
            const std::string code = storeCode(c, context, purposeRegister, email);
            MailQueue::add(c, {email, "Aurelo 注册验证码",
                               "你的 Aurelo 注册验证码是 " + code + "，" + minutes(context) +
                                   " 分钟内有效。\n如果这不是你本人的操作，请忽略这封邮件。",
                               code},
                           context.now());
        } else {
            MailQueue::add(c,
                           {email,
                            "Aurelo 注册提醒",
                            "这个邮箱已经注册过 Aurelo。如果忘记了密码，请在登录页选择"
                            "“忘记密码？”重新设置。\n如果这不是你本人的操作，请忽略这封邮件。",
                            {}},
                           context.now());
        }
    });
    // Comes after the write has returned: a sender woken sooner could look before the row is
    // visible and go back to sleep.
    context.mail.wake();
    // Without a relay the mail waits in the outbox: the program tells its user to look there.
    return context.config.smtp ? R"({"keptInOutbox":false})" : R"({"keptInOutbox":true})";
}

// The request is taken by value because `password` is still read after the coroutine has been
// suspended, when a caller's reference might be gone.
boost::asio::awaitable<std::string> registerAccount(ServiceContext &context, Request request)
{
    const RequestBody body(request.body, context.config.maxJsonDepth);
    const std::string email = emailFrom(body);
    const std::string_view password = body.text("password");
    const std::string_view code = body.text("code");
    // A missing name and a blank one both end up as an empty string, which is accepted.
    const std::string displayName(usertext::trimmed(body.optionalText("displayName").value_or("")));
    requirePassword(password, email);
    if (characterCount(displayName) > maxDisplayNameCharacters)
        throw ApiError(400, "昵称最多 32 个字");

    // The code first: a wrong one costs no Argon2id.
    bool right = false;
    context.database.write([&](SqlConnection &c) {
        throwIfLimited(ratelimits::hit(c, "register-client:" + request.clientAddress,
                                       context.config.loginsPerClient, context.now()));
        // The code is checked but kept, so a failed hash leaves it usable. The result goes out
        // through `right`, not as a throw from inside, which would undo the write and with it the
        // attempt just counted.
        right = checkCode(c, context, purposeRegister, email, code, false);
    });
    if (!right)
        throw ApiError(400, texts::badCode);
    const std::string passwordHash = co_await hashed(context, password);

    std::string answer;
    context.database.write([&](SqlConnection &c) {
        const std::int64_t now = context.now();
        // The delete decides between requests that passed the check at the same time with the same
        // code: one gets the row back, the others find none and are refused.
        const SqlRows consumed =
            c.query("DELETE FROM codes WHERE purpose = $1 AND email = $2 RETURNING 1",
                    {std::string(purposeRegister), email});
        if (consumed.empty())
            throw ApiError(400, texts::badCode);
        const std::string id = crypto::newId();
        const SqlRows created =
            c.query("INSERT INTO accounts (id, email, display_name, password_hash, created_at) "
                    "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (email) DO NOTHING RETURNING id",
                    {id, email, displayName, passwordHash, now});
        // The address may have been registered since the code was mailed. ON CONFLICT then returns
        // no row, and the throw undoes the code's deletion as well.
        if (created.empty())
            throw ApiError(409, texts::taken);
        // The session starts in the same write as the account, so neither is stored without the
        // other.
        answer = signedIn(userJson(id, email, displayName, now),
                          sessions::start(c, context.config, id, now));
    });
    logline::info("account registered");
    co_return answer;
}

boost::asio::awaitable<std::string> login(ServiceContext &context, Request request)
{
    const RequestBody body(request.body, context.config.maxJsonDepth);
    const std::string email = emailFrom(body);
    const std::string_view password = body.text("password");
    const std::string accountKey = accountThrottleKey(email);
    const std::string clientKey = "sign-in-client:" + request.clientAddress;

    // Filled in the first write and read again in the second, after the password check.
    SqlRows account;
    context.database.write([&](SqlConnection &c) {
        const std::int64_t now = context.now();
        throwIfLimited(ratelimits::hit(c, "login-client:" + request.clientAddress,
                                       context.config.loginsPerClient, now));
        // Claimed before the hash and counted as failures until the password proves right, so
        // tries at once cannot get past the throttle. A refusal here takes back both claims.
        throwIfThrottled(
            ratelimits::claimTry(c, accountKey, context.config.signInsPerAccount, now));
        throwIfThrottled(ratelimits::claimTry(c, clientKey, context.config.signInsPerClient, now));
        account = c.query("SELECT id, password_hash, display_name, created_at FROM accounts "
                          "WHERE email = $1",
                          {email});
    });
    std::string stored;
    if (account.empty())
        stored = co_await dummyHash(context);
    else
        stored = account.text(0, 1);
    // The check has to stand on the left: with account.empty() tested first, && would skip the
    // hash for unknown addresses and the quick answer would give them away.
    const bool right = co_await verified(context, stored, password) && !account.empty();
    // Thrown outside the write, so the claimed tries stay counted as failures. An unknown address
    // and a wrong password get the same text.
    if (!right)
        throw ApiError(400, texts::badCredentials);

    std::string answer;
    context.database.write([&](SqlConnection &c) {
        // The account's count is cleared, but the client gets back only this one try. Otherwise
        // signing in to one account would wipe the failures the same client collected on others.
        ratelimits::forget(c, accountKey);
        ratelimits::giveBackTry(c, clientKey);
        const std::string &id = account.text(0, 0);
        answer = signedIn(userJson(id, email, account.text(0, 2), account.integer(0, 3)),
                          sessions::start(c, context.config, id, context.now()));
    });
    co_return answer;
}

std::string refresh(ServiceContext &context, const Request &request)
{
    const RequestBody body(request.body, context.config.maxJsonDepth);
    const std::string token(body.text("refreshToken"));
    if (token.empty() || token.size() > maxTokenBytes)
        throw ApiError(400, texts::expired);
    sessions::RenewalResult result;
    context.database.write([&](SqlConnection &c) {
        throwIfLimited(ratelimits::hit(c, "refresh-client:" + request.clientAddress,
                                       context.config.refreshesPerClient, context.now()));
        // The outcome is examined only after the write has returned. Throwing in here on a reused
        // token would undo the session's revocation.
        result = sessions::renew(c, context.config, token, context.now());
    });
    // Only the first eight characters of the session id go to the log.
    if (result.outcome == sessions::Renewal::Reused)
        logline::warn("a refresh token was used twice; session " + result.sessionId.substr(0, 8) +
                      "… is revoked");
    // Every outcome without tokens gets the same answer; reuse shows up in the log alone.
    if (!result.tokens)
        throw ApiError(400, texts::expired);
    return R"({"tokens":)" + sessions::tokensJson(*result.tokens) + "}";
}

std::string logout(ServiceContext &context, const Request &request)
{
    const RequestBody body(request.body, context.config.maxJsonDepth);
    const std::string token(body.text("refreshToken"));
    if (token.empty() || token.size() > maxTokenBytes)
        return "null";
    context.database.write([&](SqlConnection &c) {
        // Uses the same key as refresh, so renewals and sign-outs from one client draw on a single
        // allowance.
        throwIfLimited(ratelimits::hit(c, "refresh-client:" + request.clientAddress,
                                       context.config.refreshesPerClient, context.now()));
        sessions::revokeByRefresh(c, token, context.now());
    });
    return "null";
}

std::string forgotPassword(ServiceContext &context, const Request &request)
{
    const RequestBody body(request.body, context.config.maxJsonDepth);
    const std::string email = emailFrom(body);
    context.database.write([&](SqlConnection &c) {
        limitCodeRequests(c, context, email, request);
        // An address without an account gets nothing, and the same answer. The mail is only
        // queued here: the answer comes before any word with the relay, whether it is up or not.
        if (!c.query("SELECT 1 FROM accounts WHERE email = $1", {email}).empty()) {
            const std::string code = storeCode(c, context, purposeReset, email);
            MailQueue::add(c, {email, "Aurelo 密码重置验证码",
                               "你的 Aurelo 密码重置验证码是 " + code + "，" + minutes(context) +
                                   " 分钟内有效。\n如果这不是你本人的操作，请忽略这封邮件，"
                                   "你的密码不会改变。",
                               code},
                           context.now());
        }
    });
    // Woken whether or not a mail was queued; a wake with nothing due only costs the sender a look
    // at the table.
    context.mail.wake();
    return "null";
}

boost::asio::awaitable<std::string> resetPassword(ServiceContext &context, Request request)
{
    const RequestBody body(request.body, context.config.maxJsonDepth);
    const std::string email = emailFrom(body);
    const std::string_view code = body.text("code");
    const std::string_view password = body.text("password");
    requirePassword(password, email);

    bool right = false;
    // As in registration, a wrong code must not throw in here, or the counted attempt would be
    // undone.
    context.database.write(
        [&](SqlConnection &c) { right = checkCode(c, context, purposeReset, email, code, false); });
    if (!right)
        throw ApiError(400, texts::badCode);
    const std::string passwordHash = co_await hashed(context, password);
    context.database.write([&](SqlConnection &c) {
        const std::int64_t now = context.now();
        // The code is used up in the same write that changes the password, so of two resets at
        // once with one code only one goes through.
        if (c.query("DELETE FROM codes WHERE purpose = $1 AND email = $2 RETURNING 1",
                    {std::string(purposeReset), email})
                .empty())
            throw ApiError(400, texts::badCode);
        // RETURNING supplies the id needed to revoke the sessions. If the account is gone by now,
        // the answer is the same as for a wrong code.
        const SqlRows account =
            c.query("UPDATE accounts SET password_hash = $2 WHERE email = $1 RETURNING id",
                    {email, passwordHash});
        if (account.empty())
            throw ApiError(400, texts::badCode);
        // Whoever knew the old password is signed out everywhere.
        sessions::revokeAll(c, account.text(0, 0), now);
        // Failed tries counted against the address no longer hold up the first sign-in with the
        // new password. No session is started here; the user signs in afterwards.
        ratelimits::forget(c, accountThrottleKey(email));
    });
    co_return "null";
}

std::string deleteAccount(ServiceContext &context, const std::string &accountId)
{
    context.database.write([&](SqlConnection &c) {
        // Codes and the sign-in throttle are keyed by address, so it has to be read before the
        // account row goes.
        const SqlRows account = c.query("SELECT email FROM accounts WHERE id = $1", {accountId});
        c.query("DELETE FROM journal_entries WHERE account_id = $1", {accountId});
        // Tokens are found through their sessions and must go before them; with the sessions
        // deleted first, this would match nothing.
        c.query("DELETE FROM tokens WHERE session_id IN "
                "(SELECT id FROM sessions WHERE account_id = $1)",
                {accountId});
        c.query("DELETE FROM sessions WHERE account_id = $1", {accountId});
        // For an account already gone the address is unknown and this part is skipped. The other
        // deletes match no rows, so a repeated call still succeeds.
        if (!account.empty()) {
            c.query("DELETE FROM codes WHERE email = $1", {account.text(0, 0)});
            ratelimits::forget(c, accountThrottleKey(account.text(0, 0)));
        }
        c.query("DELETE FROM accounts WHERE id = $1", {accountId});
    });
    // Done after the write, so a deletion that fails leaves this state untouched.
    context.pulls.forget(accountId);
    logline::info("account deleted");
    return "null";
}

} // namespace accounts
