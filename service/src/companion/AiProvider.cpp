/*
 * Sends a conversation to a chat-completions endpoint through libcurl and returns the text of the
 * first choice. ask() hands the blocking work to the pool and suspends its coroutine; on a pool
 * thread complete() builds the JSON body once and passes it to attempt(), where collect() gathers
 * the answer and replyText() takes the content out. A failed call comes back as an empty optional
 * whatever the cause. After construction the members are only read, so calls running at once can
 * share them.
 */
#include "companion/AiProvider.h"

#include "http/JsonWriter.h"
#include "base/Log.h"
#include "base/WorkPool.h"

#include <curl/curl.h>
#include <fstream>
#include <mutex>
#include <simdjson.h>

namespace {

// A reply longer than this is not a chat reply; the read stops there.
constexpr std::size_t maxAnswerBytes = 1024 * 1024;
// How long a call waits for a free slot before it gives up: its client is waiting too.
constexpr std::chrono::seconds slotWait{5};
constexpr int attempts = 2;

// libcurl calls this for each chunk, so the answer grows by appending. Returning fewer bytes than
// were offered makes curl_easy_perform fail: an oversized answer is a failed attempt, not a
// truncated reply.
std::size_t collect(char *data, std::size_t size, std::size_t count, void *target)
{
    auto *answer = static_cast<std::string *>(target);
    if (answer->size() + size * count > maxAnswerBytes)
        return 0;
    answer->append(data, size * count);
    return size * count;
}

std::string readKey(const std::filesystem::path &file)
{
    // No key file means requests go out without an Authorization header.
    if (file.empty())
        return {};
    std::ifstream in(file);
    std::string key;
    if (!in || !std::getline(in, key))
        throw std::runtime_error("cannot read the AI key file " + file.string());
    // getline drops the '\n' but keeps the '\r' of a CRLF file, which would end up inside the
    // header.
    while (!key.empty() && (key.back() == '\r' || key.back() == ' '))
        key.pop_back();
    return key;
}

std::optional<std::string> replyText(const std::string &answer)
{
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    if (parser.parse(answer).get(document))
        return std::nullopt;
    std::string_view content;
    if (document.at_pointer("/choices/0/message/content").get_string().get(content))
        return std::nullopt;
    if (content.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return std::nullopt;
    // Copied because content points into memory the parser owns, which goes when this function
    // returns.
    return std::string(content);
}

} // namespace

AiProvider::AiProvider(const Config &config)
    : m_url(config.ai() ? config.aiBaseUrl + "/chat/completions" : std::string())
    , m_model(config.aiModel)
    , m_key(readKey(config.aiKeyFile))
    , m_timeout(config.aiTimeout)
    , m_calls(std::make_unique<WorkPool>(config.ai() ? config.aiSlots : 1))
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

AiProvider::~AiProvider() = default;

boost::asio::awaitable<std::optional<std::string>>
AiProvider::ask(std::vector<Message> messages) const
{
    if (!configured())
        co_return std::nullopt;
    const AiProvider *self = this;
    // The job borrows the messages instead of copying them: they live in this coroutine's frame,
    // which lasts until the co_await has finished.
    const std::vector<Message> *asked = &messages;
    const auto queued = std::chrono::steady_clock::now();
    co_return co_await m_calls->run<std::optional<std::string>>(
        [self, asked, queued]() -> std::optional<std::string> {
            // Measured when a thread picks the job up: after 6 s in the queue it is dropped
            // without a call, after 3 s it runs. The limit covers the waiting only.
            if (std::chrono::steady_clock::now() - queued > slotWait) {
                logline::warn("AI provider: every slot is busy");
                return std::nullopt;
            }
            return self->complete(*asked);
        });
}

std::optional<std::string> AiProvider::complete(const std::vector<Message> &messages) const
{
    std::string body = R"({"model":)";
    json::appendString(body, m_model);
    body += R"(,"stream":false,"messages":[)";
    for (std::size_t i = 0; i < messages.size(); ++i) {
        body += i ? R"(,{"role":)" : R"({"role":)";
        json::appendString(body, messages[i].role);
        body += R"(,"content":)";
        json::appendString(body, messages[i].content);
        body += '}';
    }
    body += "]}";

    // Both attempts run in the same slot, so one question can hold it for about twice m_timeout.
    for (int i = 0; i < attempts; ++i) {
        if (auto reply = attempt(body))
            return reply;
    }
    return std::nullopt;
}

std::optional<std::string> AiProvider::attempt(const std::string &body) const
{
    CURL *curl = curl_easy_init();
    if (!curl)
        return std::nullopt;
    std::string answer;
    curl_slist *headers = curl_slist_append(nullptr, "Content-Type: application/json");
    if (!m_key.empty())
        headers = curl_slist_append(headers, ("Authorization: Bearer " + m_key).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps only the pointer, so body must outlive the transfer; the size is given so that
    // it need not look for a terminating NUL.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_timeout.count() * 1000));
    // Keeps libcurl from using signals for timeouts, which does not work with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (result != CURLE_OK) {
        logline::warn(std::string("AI provider: ") + curl_easy_strerror(result));
        return std::nullopt;
    }
    if (status != 200) {
        logline::warn("AI provider: status " + std::to_string(status));
        return std::nullopt;
    }
    auto reply = replyText(answer);
    if (!reply)
        logline::warn("AI provider: an answer without a reply");
    return reply;
}
