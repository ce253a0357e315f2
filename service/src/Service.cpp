/*
 * Decides what answers a request and shapes the reply. Method and path select a row of a static
 * table, and the row tells whether its handler is open, gets an account looked up beforehand, or
 * checks the token itself. The same selection works on the head alone: screenHead picks the body
 * limit and flags requests whose token deserves an early check, and checkTokenFirst leaves the
 * account in the request so that handle need not look it up again. Exceptions thrown under handle
 * become error envelopes.
 */
#include "Service.h"

#include "AccountHandlers.h"
#include "ApiError.h"
#include "Crypto.h"
#include "Database.h"
#include "JsonWriter.h"
#include "Log.h"
#include "RateLimits.h"
#include "Sessions.h"
#include "SyncHandlers.h"
#include "bottles/BottleHandlers.h"
#include "companion/AiProvider.h"
#include "companion/ChatHandlers.h"
#include "insights/InsightHandlers.h"
#include "insights/LocalCalendar.h"

#include <functional>

namespace {

using Open = std::string (*)(ServiceContext &, const Request &);
using Signed = std::function<std::string(ServiceContext &, const Request &, const std::string &)>;
// Checks the bearer token itself, in its own round trip to the database, and writes the whole
// envelope; nothing when the token has no live session.
using OwnCheck = std::optional<std::string> (*)(ServiceContext &, const Request &,
                                                std::string_view token);

// Each row sets exactly one of open, signedIn and ownCheck. dispatch tests open, then ownCheck,
// and calls signedIn untested, so a row with none of them would end in std::bad_function_call.
struct Route
{
    std::string_view method;
    std::string_view path; // a trailing "*" takes one path segment
    Open open = nullptr; // no token needed
    Signed signedIn; // needs a live access token
    OwnCheck ownCheck = nullptr; // needs one too, and checks it itself
};

const std::vector<Route> &routes()
{
    // Built on the first call and kept for the life of the process, so pointers to its rows stay
    // valid.
    static const std::vector<Route> table = {
        {"POST", "/auth/register/send-code", accounts::sendRegisterCode, {}},
        {"POST", "/auth/register", accounts::registerAccount, {}},
        {"POST", "/auth/login", accounts::login, {}},
        {"POST", "/auth/refresh", accounts::refresh, {}},
        {"POST", "/auth/logout", accounts::logout, {}},
        {"POST", "/auth/forgot-password", accounts::forgotPassword, {}},
        {"POST", "/auth/reset-password", accounts::resetPassword, {}},
        {"DELETE", "/account", nullptr,
         [](ServiceContext &c, const Request &, const std::string &account) {
             return accounts::deleteAccount(c, account);
         }},
        {"POST", "/sync/push", nullptr, journal::push},
        {"POST", "/sync/pull", nullptr, {}, journal::pull},
        {"POST", "/insights/generate", nullptr, insights::generate},
        {"POST", "/chat", nullptr, chat::send},
        {"GET", "/chat/history", nullptr,
         [](ServiceContext &c, const Request &, const std::string &account) {
             return chat::history(c, account);
         }},
        {"DELETE", "/chat/history", nullptr,
         [](ServiceContext &c, const Request &, const std::string &account) {
             return chat::clear(c, account);
         }},
        {"GET", "/bottles/random", nullptr,
         [](ServiceContext &c, const Request &, const std::string &account) {
             return bottles::pick(c, account);
         }},
        {"POST", "/bottles", nullptr, bottles::throwBottle},
        {"POST", "/bottles/*/like", nullptr, bottles::like},
        {"GET", "/bottles/*/comments", nullptr, bottles::comments},
        {"POST", "/bottles/*/comments", nullptr, bottles::comment},
        {"GET", "/notifications", nullptr,
         [](ServiceContext &c, const Request &, const std::string &account) {
             return bottles::notifications(c, account);
         }},
        {"POST", "/report", nullptr, bottles::report},
    };
    return table;
}

bool matches(std::string_view pattern, std::string_view path)
{
    while (!pattern.empty()) {
        const auto star = pattern.find('*');
        if (star == std::string_view::npos)
            return pattern == path;
        if (path.substr(0, star) != pattern.substr(0, star))
            return false;
        path.remove_prefix(star);
        pattern.remove_prefix(star + 1);
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        // A bottle id is one non-empty segment, never "." or "..".
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        path.remove_prefix(segment.size());
    }
    return path.empty();
}

// The scheme must match exactly, case and single space included: "Bearer abc" gives "abc".
// Anything else, the bare scheme too, gives an empty text, which callers treat as no token.
std::string bearerOf(const std::string &authorization)
{
    constexpr std::string_view scheme = "Bearer ";
    if (authorization.size() <= scheme.size() ||
        authorization.compare(0, scheme.size(), scheme) != 0)
        return {};
    return authorization.substr(scheme.size());
}

Reply envelope(int status, std::string body)
{
    return {status, std::move(body), {}};
}

Reply health(ServiceContext &context)
{
    context.database.read([](SqlConnection &c) { c.query("SELECT 1"); });
    return envelope(200, json::success(R"({"status":"ok"})"));
}

// Where a request goes, from its method and path alone.
struct Destination
{
    const Route *route = nullptr; // none: the health check, or refused
    std::optional<Reply> refusal;
};

Destination destinationOf(std::string_view method, std::string_view fullPath)
{
    constexpr std::string_view base = "/api";
    // A slash must follow the prefix, so "/apix" is refused here; "/api" alone goes on with an
    // empty path, which no row matches.
    if (fullPath.substr(0, base.size()) != base ||
        (fullPath.size() > base.size() && fullPath[base.size()] != '/'))
        return {nullptr, envelope(404, json::failure(texts::notFound))};
    const std::string_view path = fullPath.substr(base.size());
    if (path == "/health" && (method == "GET" || method == "HEAD"))
        return {};

    // Gathers the methods of rows that fit the path but not the method. DELETE on
    // /api/bottles/7/comments collects "GET, POST" and gets 405; a path that fits no row leaves
    // this empty and gets 404.
    std::string allowed;
    for (const Route &route : routes()) {
        if (!matches(route.path, path))
            continue;
        if (route.method == method)
            return {&route, {}};
        allowed += allowed.empty() ? "" : ", ";
        allowed += route.method;
    }
    if (allowed.empty())
        return {nullptr, envelope(404, json::failure(texts::notFound))};
    Reply reply = envelope(405, json::failure(texts::wrongMethod));
    reply.headers.emplace_back("Allow", allowed);
    return {nullptr, std::move(reply)};
}

Reply expiredSession()
{
    // Absent, malformed, overlong and unknown tokens all end in this same answer. HTTP requires a
    // 401 to name its scheme in WWW-Authenticate.
    Reply reply = envelope(401, json::failure(texts::expired));
    reply.headers.emplace_back("WWW-Authenticate", "Bearer");
    return reply;
}

std::optional<std::string> accountOf(ServiceContext &context, const std::string &authorization)
{
    const std::string token = bearerOf(authorization);
    std::optional<std::string> account;
    if (!token.empty() && token.size() <= 256) {
        context.database.read(
            [&](SqlConnection &c) { account = sessions::accountOf(c, token, context.now()); });
    }
    return account;
}

Reply dispatch(ServiceContext &context, const Request &request)
{
    Destination destination = destinationOf(request.method, request.path);
    if (destination.refusal)
        return std::move(*destination.refusal);
    const Route *route = destination.route;
    if (!route)
        return health(context);
    if (route->open)
        return envelope(200, json::success(route->open(context, request)));
    if (route->ownCheck) {
        const std::string token = bearerOf(request.authorization);
        std::optional<std::string> answer;
        if (request.account || (!token.empty() && token.size() <= 256))
            answer = route->ownCheck(context, request, token);
        if (!answer)
            return expiredSession();
        // The handler has written the whole envelope, so json::success must not wrap it again.
        return envelope(200, std::move(*answer));
    }
    // An account left by checkTokenFirst saves the second lookup.
    const std::optional<std::string> account =
        request.account ? request.account : accountOf(context, request.authorization);
    if (!account)
        return expiredSession();
    return envelope(200, json::success(route->signedIn(context, request, *account)));
}

} // namespace

// Config, database, mailer and clock are kept by reference and must outlive the context. A
// hashingSlots setting of zero or less becomes 1, as a semaphore that starts empty would block its
// first user. The pepper is not loaded here.
ServiceContext::ServiceContext(const Config &config, Database &database, Mailer &mailer,
                               const ServiceClock &clock)
    : config(config)
    , database(database)
    , mailer(mailer)
    , clock(clock)
    , hashingSlots(std::max(1, config.hashingSlots))
    , ai(std::make_shared<const AiProvider>(config))
{
    calendar::useTimeZone(config.timeZone);
}

Reply refusal(int status, const std::string &message)
{
    return envelope(status, json::failure(message));
}

// The health check counts as open. With an open limit of 1,000 bytes and a signed-in limit of
// 50,000, a signed-in request of 800 bytes passes with the last field false, one of 20,000 passes
// with it true, and one of 60,000 gets 413. An undeclared length cannot be judged yet, so the
// limit is returned for the caller to apply.
HeadVerdict screenHead(const Config &config, const RequestHead &head)
{
    Destination destination = destinationOf(head.method, head.path);
    if (destination.refusal)
        return {std::move(destination.refusal), 0, false};
    const bool signedIn = destination.route && !destination.route->open;
    const std::size_t limit = signedIn ? config.maxBodyBytes : config.maxOpenBodyBytes;
    if (head.length && *head.length > limit)
        return {refusal(413, texts::tooLarge), 0, false};
    return {std::nullopt, limit, signedIn && (!head.length || *head.length > config.maxOpenBodyBytes)};
}

// An empty result means go on, with the account now in the request; handle must then get that same
// object. It runs outside handle, so it turns a database failure into 503 itself.
std::optional<Reply> checkTokenFirst(ServiceContext &context, Request &request)
{
    try {
        request.account = accountOf(context, request.authorization);
    } catch (const DatabaseError &error) {
        logline::warn(std::string("database: ") + error.what());
        return envelope(503, json::failure(texts::unavailable));
    }
    if (!request.account)
        return expiredSession();
    return std::nullopt;
}

Reply handle(ServiceContext &context, const Request &request)
{
    // DatabaseError is a std::exception too, so its clause must stay above the general one, or a
    // database failure would answer 500 instead of 503. Those two log the detail and send a fixed
    // text; an ApiError's message goes to the client.
    try {
        return dispatch(context, request);
    } catch (const ApiError &error) {
        Reply reply = envelope(error.status(), json::failure(error.what()));
        if (error.retryAfter())
            reply.headers.emplace_back("Retry-After", std::to_string(*error.retryAfter()));
        return reply;
    } catch (const DatabaseError &error) {
        logline::warn(std::string("database: ") + error.what());
        return envelope(503, json::failure(texts::unavailable));
    } catch (const std::exception &error) {
        logline::warn(std::string("request failed: ") + error.what());
        return envelope(500, json::failure(texts::internal));
    }
}

std::string loadCodePepper(Database &database)
{
    std::string pepper;
    // Each start offers a fresh value, but the insert yields to a row already there. Reading back,
    // rather than using the offered value, gives a later instance the first one's pepper; with its
    // own it could not match hashes stored earlier.
    database.write([&](SqlConnection &c) {
        c.query("INSERT INTO service_secrets (name, value) VALUES ('code-pepper', $1) "
                "ON CONFLICT (name) DO NOTHING",
                {crypto::newId() + crypto::newId()});
        pepper = c.query("SELECT value FROM service_secrets WHERE name = 'code-pepper'").text(0, 0);
    });
    return pepper;
}

void pruneExpired(ServiceContext &context)
{
    context.database.write([&](SqlConnection &c) {
        // One reading of the clock serves all three deletions, and one transaction holds them, so
        // a failure in any undoes the rest. A code whose expires_at equals now is kept until a
        // later run.
        const std::int64_t now = context.now();
        sessions::prune(c, now);
        c.query("DELETE FROM codes WHERE expires_at < $1", {now});
        ratelimits::prune(c, now);
    });
}
