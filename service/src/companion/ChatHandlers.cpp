/*
 * Runs the companion chat of an account: stores what the user says, gets a reply from the AI
 * provider or the built-in program, stores that too and returns both the reply and a crisis flag.
 * send() uses two separate database writes with the provider call between them, so no write is
 * open during the slow wait. append() numbers and prunes the messages, and newest() reads them
 * back for the AI context and for history(). The self-harm check is made once on the user's
 * message and steers every later choice.
 */
#include "companion/ChatHandlers.h"

#include "companion/AiProvider.h"
#include "http/ApiError.h"
#include "companion/BuiltInCompanion.h"
#include "base/Crypto.h"
#include "storage/Database.h"
#include "http/JsonWriter.h"
#include "http/RateLimits.h"
#include "http/RequestBody.h"
#include "http/UserText.h"
#include "textsafety/TextSafety.h"

namespace companion {

namespace {

constexpr std::size_t maxMessageCharacters = 2000;
// The newest messages an AI sees; older ones stay in the history but not in its context.
constexpr std::int64_t messagesSentToAi = 20;
// The newest messages kept per account; older ones are dropped as new ones come.
constexpr std::int64_t messagesKept = 500;

const char *const noAnswer = "AI 陪伴暂时没有回应，请稍后再试";

struct Stored
{
    std::string role;
    std::string content;
};

// Appends one message and drops what falls out of the kept window. Its place comes from the
// account's counter row, which chats of the same account at once take in turn.
void append(SqlConnection &c, const std::string &accountId, const char *role,
            const std::string &content, std::int64_t now)
{
    const std::int64_t position =
        c.query("INSERT INTO chat_positions (account_id, last_position) VALUES ($1, 1) "
                "ON CONFLICT (account_id) DO UPDATE SET "
                "last_position = chat_positions.last_position + 1 RETURNING last_position",
                {accountId})
            .integer(0, 0);
    c.query("INSERT INTO chat_messages (id, account_id, position, role, content, created_at) "
            "VALUES ($1, $2, $3, $4, $5, $6)",
            {crypto::newId(), accountId, position, std::string(role), content, now});
    // Position 501 deletes everything up to 1, leaving 2 to 501: 500 messages, the user's and the
    // assistant's counted together.
    c.query("DELETE FROM chat_messages WHERE account_id = $1 AND position <= $2",
            {accountId, position - messagesKept});
}

std::vector<Stored> newest(SqlConnection &c, const std::string &accountId, std::int64_t count)
{
    const SqlRows rows = c.query("SELECT role, content FROM chat_messages WHERE account_id = $1 "
                                 "ORDER BY position DESC LIMIT $2",
                                 {accountId, count});
    std::vector<Stored> out;
    // The query returns the newest first, as LIMIT needs; walking backwards restores the order of
    // speaking, so positions 9, 8, 7 come out as 7, 8, 9. With no rows the loop does not run.
    for (std::size_t r = rows.size(); r-- > 0;)
        out.push_back({rows.text(r, 0), rows.text(r, 1)});
    return out;
}

} // namespace

// request and accountId are taken by value so that the coroutine owns them across its suspension;
// context is a reference and must outlive it.
boost::asio::awaitable<std::string> send(ServiceContext &context, Request request,
                                         std::string accountId)
{
    const RequestBody body(request.body, context.config.maxJsonDepth);
    const std::string message(usertext::trimmed(body.text("message")));
    if (message.empty())
        throw ApiError(400, "消息不能为空");
    if (characterCount(message) > maxMessageCharacters)
        throw ApiError(400, "消息太长了，请分几次说");
    const bool inCrisis = textsafety::speaksOfSelfHarm(message);

    // The user's words are stored first: whatever happens to the reply, they stay.
    const std::int64_t now = context.now();
    long long earlierReplies = 0;
    std::vector<Stored> recent;
    context.database.write([&](SqlConnection &c) {
        // Throws before append(), so a message over the limit is not stored.
        if (const auto wait =
                ratelimits::hit(c, "chat:" + accountId, context.config.chatsPerAccount, now))
            throw ApiError(429, texts::tooMany, wait);
        // Counted before the reply exists, so the first one sees 0 and introduces itself. After
        // clear() the count is 0 again.
        earlierReplies = c.query("SELECT COUNT(*) FROM chat_messages WHERE account_id = $1 "
                                 "AND role = 'assistant'",
                                 {accountId})
                             .integer(0, 0);
        append(c, accountId, "user", message, now);
        // Read after append(), so the current message is the last of the up to 20 sent.
        if (context.ai->configured())
            recent = newest(c, accountId, messagesSentToAi);
    });

    std::string reply;
    if (context.ai->configured()) {
        std::vector<AiProvider::Message> messages{{"system", companion::systemPrompt()}};
        for (Stored &m : recent)
            messages.push_back({std::move(m.role), std::move(m.content)});
        auto asking = context.ai->ask(std::move(messages));
        // Without an answer, a crisis message gets the built-in reply, with a count of 1 because 0
        // would open with the introduction. Any other message ends in a 502, its text stored but
        // no assistant row beside it.
        if (std::optional<std::string> answer = co_await std::move(asking)) {
            reply = std::move(*answer);
            // The numbers are not left to the model.
            if (inCrisis && reply.find("12356") == std::string::npos)
                reply += "\n\n" + textsafety::crisisResources();
        } else if (inCrisis) {
            // Someone in crisis gets the way to help, not an error.
            reply = companion::builtInReply(message, 1);
        } else {
            throw ApiError(502, noAnswer);
        }
    } else {
        reply = companion::builtInReply(message, earlierReplies);
    }

    // Takes the time afresh, as the provider may have needed a while. Another message of this
    // account may have been stored meanwhile, so the reply need not directly follow its question.
    context.database.write(
        [&](SqlConnection &c) { append(c, accountId, "assistant", reply, context.now()); });
    std::string out = R"({"reply":)";
    json::appendString(out, reply);
    out += R"(,"crisis":)";
    out += inCrisis ? "true" : "false";
    out += '}';
    co_return out;
}

std::string history(ServiceContext &context, const std::string &accountId)
{
    std::vector<Stored> messages;
    context.database.read([&](SqlConnection &c) { messages = newest(c, accountId, messagesKept); });
    std::string out = R"({"messages":[)";
    for (std::size_t i = 0; i < messages.size(); ++i) {
        out += i ? R"(,{"role":)" : R"({"role":)";
        json::appendString(out, messages[i].role);
        out += R"(,"content":)";
        json::appendString(out, messages[i].content);
        out += '}';
    }
    out += "]}";
    return out;
}

std::string clear(ServiceContext &context, const std::string &accountId)
{
    // Leaves the counter row alone: after 40 messages and a clear, the next one takes position 41.
    context.database.write([&](SqlConnection &c) {
        c.query("DELETE FROM chat_messages WHERE account_id = $1", {accountId});
    });
    return "null";
}

} // namespace companion
