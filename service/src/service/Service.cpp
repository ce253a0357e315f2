/*
 * Takes each request from its method and path to a handler and wraps the outcome in a JSON
 * envelope with a status. A route table drives this twice: screenHead() consults it with only the
 * head at hand, to refuse early and set the body limit, and dispatch() consults it again for the
 * complete request. An account that checkTokenFirst() has put in the request is reused by
 * dispatch(), otherwise the token is looked up there. Handlers report failure by throwing, and
 * handle() is where exceptions become replies. The rest prepares the shared context, keeps the
 * code secret and clears expired rows.
 */
#include "service/Service.h"

#include "accounts/AccountHandlers.h"
#include "http/ApiError.h"
#include "base/Crypto.h"
#include "storage/Database.h"
#include "http/JsonWriter.h"
#include "base/Log.h"
#include "http/RateLimits.h"
#include "accounts/Sessions.h"
#include "sync/SyncHandlers.h"
#include "bottles/BottleHandlers.h"
#include "companion/AiProvider.h"
#include "companion/ChatHandlers.h"
#include "insights/InsightHandlers.h"
#include "insights/LocalCalendar.h"

#include <atomic>
#include <boost/asio/use_awaitable.hpp>
#include <chrono>
#include <functional>

namespace {

namespace asio = boost::asio;

using Open = std::string (*)(ServiceContext &, const Request &);
using Signed = std::function<std::string(ServiceContext &, const Request &, const std::string &)>;
// Routes that wait on the outside (an AI, a password hash) and await it.
using OpenAwaiting = asio::awaitable<std::string> (*)(ServiceContext &, Request);
using SignedAwaiting = asio::awaitable<std::string> (*)(ServiceContext &, Request, std::string);
// Checks the bearer token itself, in its own round trip to the database, and writes the whole
// envelope; nothing when the token has no live session.
using OwnCheck = std::optional<std::string> (*)(ServiceContext &, const Request &,
                                                std::string_view token);

// One entry of the table. Exactly one of the five handlers is set in each, and which one it is
// decides whether a token is needed and whether the result is awaited.
struct Route
{
    std::string_view method;
    std::string_view path; // a trailing "*" takes one path segment
    Open open = nullptr; // no token needed
    Signed signedIn; // needs a live access token
    OpenAwaiting openAwaiting = nullptr;
    SignedAwaiting signedAwaiting = nullptr;
    OwnCheck ownCheck = nullptr; // needs one too, and checks it itself

    // Derived from the open handlers being absent, so a new entry needs a token unless it uses one
    // of those two slots.
    [[nodiscard]] bool needsToken() const { return !open && !openAwaiting; }
};

const std::vector<Route> &routes()
{
    // Built on the first call and never changed, so a Destination may keep a pointer into it. The
    // entries are filled by position: nullptr and {} skip the handler slots before the one in use.
    static const std::vector<Route> table = {
        {"POST", "/auth/register/send-code", accounts::sendRegisterCode, {}},
        {"POST", "/auth/register", nullptr, {}, accounts::registerAccount},
        {"POST", "/auth/login", nullptr, {}, accounts::login},
        {"POST", "/auth/refresh", accounts::refresh, {}},
        {"POST", "/auth/logout", accounts::logout, {}},
        {"POST", "/auth/forgot-password", accounts::forgotPassword, {}},
        {"POST", "/auth/reset-password", nullptr, {}, accounts::resetPassword},
        {"DELETE", "/account", nullptr,
         [](ServiceContext &c, const Request &, const std::string &account) {
             return accounts::deleteAccount(c, account);
         }},
        {"POST", "/sync/push", nullptr, syncing::push},
        {"POST", "/sync/pull", nullptr, {}, nullptr, nullptr, syncing::pull},
        {"POST", "/insights/generate", nullptr, {}, nullptr, insights::generate},
        {"POST", "/chat", nullptr, {}, nullptr, companion::send},
        {"GET", "/chat/history", nullptr,
         [](ServiceContext &c, const Request &, const std::string &account) {
             return companion::history(c, account);
         }},
        {"DELETE", "/chat/history", nullptr,
         [](ServiceContext &c, const Request &, const std::string &account) {
             return companion::clear(c, account);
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
        // substr() stops at the end of a short path, which then differs from the pattern. Past
        // this check the path has at least `star` characters, as remove_prefix() requires.
        if (path.substr(0, star) != pattern.substr(0, star))
            return false;
        path.remove_prefix(star);
        pattern.remove_prefix(star + 1);
        const auto slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        // A bottle id is one non-empty segment, never "." or "..".
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        // Uses the segment's size because `slash` is npos when the segment is the last one.
        path.remove_prefix(segment.size());
    }
    // Reached when the pattern ends in a star: anything left over is a further segment and no
    // match.
    return path.empty();
}

std::string bearerOf(const std::string &authorization)
{
    constexpr std::string_view scheme = "Bearer ";
    // The scheme is matched with its exact case. "Bearer " with nothing after it counts as no
    // token, the same empty result as a missing header.
    if (authorization.size() <= scheme.size() ||
        authorization.compare(0, scheme.size(), scheme) != 0)
        return {};
    return authorization.substr(scheme.size());
}

Reply envelope(int status, std::string body)
{
    return {status, std::move(body), {}};
}

// A write that ended well this recently stands for the database's writability; after a failed
// one, or none for this long, the health check writes one small row itself.
constexpr std::chrono::seconds writeVouches{5};

// Whether the database can be read and written, from as little work as will tell: 503 when
// either fails, so a balancer or monitor sees a full disk as well as a lost database.
Reply health(ServiceContext &context)
{
    Database &database = context.database;
    bool readable = true;
    std::string why;
    try {
        // Reading from a real table shows more than an open connection would; an empty table still
        // passes.
        database.read([](SqlConnection &c) { c.query("SELECT 1 FROM schema_migrations LIMIT 1"); });
    } catch (const DatabaseError &error) {
        why = error.what();
        readable = false;
    }
    const Database::WriteOutcome last = database.lastWrite();
    // A good write three seconds ago is enough, one six seconds ago is not. When the read has
    // failed no write is tried, and the database is reported as not writable either.
    bool writable =
        readable && last.ok && std::chrono::steady_clock::now() - last.at < writeVouches;
    if (readable && !writable) {
        try {
            database.write([](SqlConnection &c) {
                // The same row is counted up each time, so the checks do not make the table grow.
                c.query("INSERT INTO counters (name, last_value) VALUES ('health-writes', 1) "
                        "ON CONFLICT (name) DO UPDATE SET last_value = counters.last_value + 1");
            });
            // write() returns only after the commit, so a failure to commit also leaves this
            // false.
            writable = true;
        } catch (const DatabaseError &error) {
            why = error.what();
        }
    }
    // Said once when the state changes, not at every poll of a monitor.
    static std::atomic<int> previous{0};
    const int state = !readable ? 2 : !writable ? 1 : 0;
    // exchange() stores the new state and returns the old one in a single step, so when polls
    // overlap only one of them reports a given change. Starting from 0 keeps a healthy start
    // silent.
    if (previous.exchange(state) != state)
        logline::warn(state == 0   ? std::string("health: the database reads and writes again")
                      : state == 1 ? "health: the database cannot be written: " + why
                                   : "health: the database cannot be read: " + why);
    std::string data = R"({"status":)";
    data += readable && writable ? R"("ok")" : R"("degraded")";
    data += R"(,"database":{"engine":)";
    json::appendString(data, database.engine());
    data += R"(,"readable":)";
    data += readable ? "true" : "false";
    data += R"(,"writable":)";
    data += writable ? "true" : "false";
    data += "}}";
    return envelope(readable && writable ? 200 : 503, json::success(data));
}

// Where a request goes, from its method and path alone.
struct Destination
{
    const Route *route = nullptr; // none: the health check, or refused
    std::optional<Reply> refusal;
};

// Gives one of three results: a route, a refusal, or neither, which stands for the health check.
// It needs no body and no database.
Destination destinationOf(std::string_view method, std::string_view fullPath)
{
    constexpr std::string_view base = "/api";
    // The prefix must end at a segment border: "/apix" is refused here, while a bare "/api" goes
    // on with an empty path and matches no route.
    if (fullPath.substr(0, base.size()) != base ||
        (fullPath.size() > base.size() && fullPath[base.size()] != '/'))
        return {nullptr, envelope(404, json::failure(texts::notFound))};
    const std::string_view path = fullPath.substr(base.size());
    if (path == "/health" && (method == "GET" || method == "HEAD"))
        return {};

    std::string allowed;
    for (const Route &route : routes()) {
        if (!matches(route.path, path))
            continue;
        if (route.method == method)
            return {&route, {}};
        // The path is known but not with this method. The search goes on, since a later entry may
        // have it; if none does, PUT on "/chat/history" collects "GET, DELETE" for the Allow
        // header.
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
    Reply reply = envelope(401, json::failure(texts::expired));
    reply.headers.emplace_back("WWW-Authenticate", "Bearer");
    return reply;
}

std::optional<std::string> accountOf(ServiceContext &context, const std::string &authorization)
{
    const std::string token = bearerOf(authorization);
    std::optional<std::string> account;
    // An overlong token is treated like a missing one and costs no database read.
    if (!token.empty() && token.size() <= 256) {
        context.database.read(
            [&](SqlConnection &c) { account = sessions::accountOf(c, token, context.now()); });
    }
    return account;
}

// `request` lives in handle()'s frame, which awaits this at once.
asio::awaitable<Reply> dispatch(ServiceContext &context, const Request &request)
{
    Destination destination = destinationOf(request.method, request.path);
    // The refusal has to be looked at first: a refused request has no route either, and would
    // otherwise be answered as a health check.
    if (destination.refusal)
        co_return std::move(*destination.refusal);
    const Route *route = destination.route;
    if (!route)
        co_return health(context);
    if (route->open)
        co_return envelope(200, json::success(route->open(context, request)));
    if (route->openAwaiting) {
        // The handler takes the request by value, so its own frame holds a copy for as long as it
        // is suspended.
        asio::awaitable<std::string> answering = route->openAwaiting(context, request);
        const std::string data = co_await std::move(answering);
        co_return envelope(200, json::success(data));
    }
    if (route->ownCheck) {
        const std::string token = bearerOf(request.authorization);
        std::optional<std::string> answer;
        // An account set before the body was read stands in for the token here. Otherwise the
        // token must pass the same length limit as in accountOf().
        if (request.account || (!token.empty() && token.size() <= 256))
            answer = route->ownCheck(context, request, token);
        if (!answer)
            co_return expiredSession();
        // The answer is a whole envelope already; json::success() would wrap it twice.
        co_return envelope(200, std::move(*answer));
    }
    // Reusing the account saves a second lookup of the same token.
    const std::optional<std::string> account =
        request.account ? request.account : accountOf(context, request.authorization);
    if (!account)
        co_return expiredSession();
    if (route->signedAwaiting) {
        asio::awaitable<std::string> answering =
            route->signedAwaiting(context, request, *account);
        const std::string data = co_await std::move(answering);
        co_return envelope(200, json::success(data));
    }
    // The one kind left is `signedIn`. An entry without any handler would also get here, and
    // calling the empty function would throw.
    co_return envelope(200, json::success(route->signedIn(context, request, *account)));
}

} // namespace

ServiceContext::ServiceContext(const Config &config, Database &database, MailQueue &mail,
                               const ServiceClock &clock)
    : config(config)
    , database(database)
    , mail(mail)
    , clock(clock)
    , hashing(config.hashingSlots)
    , ai(std::make_shared<const AiProvider>(config))
    , chance(config.randomSeed)
{
    // This setting belongs to the process, not to this context, so the context has to be built
    // before the server starts its workers.
    insights::useTimeZone(config.timeZone);
}

HeadVerdict screenHead(const Config &config, const RequestHead &head)
{
    Destination destination = destinationOf(head.method, head.path);
    if (destination.refusal)
        return {std::move(destination.refusal), 0, false};
    // The health check has no route and so gets the smaller limit of the open routes.
    const bool signedIn = destination.route && destination.route->needsToken();
    const std::size_t limit = signedIn ? config.maxBodyBytes : config.maxOpenBodyBytes;
    // Without a declared length nothing can be refused yet; the limit goes back to the caller with
    // the verdict.
    if (head.length && *head.length > limit)
        return {refusal(413, texts::tooLarge), 0, false};
    // The last value is true for a token route whose body is of unknown length or larger than an
    // open route may send. With limits of, say, 100 and 1000 bytes, a declared 50 gives false, 500
    // gives true, and 2000 was refused above.
    return {std::nullopt, limit, signedIn && (!head.length || *head.length > config.maxOpenBodyBytes)};
}

std::optional<Reply> checkTokenFirst(ServiceContext &context, Request &request)
{
    // This runs outside handle(), so it must turn a database error into a reply itself. A lost
    // database gives 503 and not 401, which would tell the client that its session had ended.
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

asio::awaitable<Reply> handle(ServiceContext &context, Request request)
{
    try {
        // The await has to stand inside the try block, since a handler's exception comes out of it
        // here. This frame owns the request that dispatch() only refers to.
        co_return co_await dispatch(context, request);
    } catch (const ApiError &error) {
        // An ApiError's text is meant for the client. The two cases below log the details and send
        // a fixed text instead.
        Reply reply = envelope(error.status(), json::failure(error.what()));
        if (error.retryAfter())
            reply.headers.emplace_back("Retry-After", std::to_string(*error.retryAfter()));
        co_return reply;
    } catch (const DatabaseError &error) {
        // DatabaseError is itself a std::exception, so it has to be caught before the general
        // case.
        logline::warn(std::string("database: ") + error.what());
        co_return envelope(503, json::failure(texts::unavailable));
    } catch (const std::exception &error) {
        logline::warn(std::string("request failed: ") + error.what());
        co_return envelope(500, json::failure(texts::internal));
    }
}

std::string loadCodePepper(Database &database)
{
    std::string pepper;
    database.write([&](SqlConnection &c) {
        // The first instance to insert wins, and a later one's fresh value is dropped. That is why
        // the secret is read back and not taken from the value just made: instances on one
        // database must end up with the same one.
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
        // One reading of the clock serves all three deletions, and one transaction covers them, so
        // an error in the last undoes the others too.
        const std::int64_t now = context.now();
        sessions::prune(c, now);
        c.query("DELETE FROM codes WHERE expires_at < $1", {now});
        ratelimits::prune(c, now);
    });
}
