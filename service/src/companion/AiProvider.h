#pragma once

#include "base/Config.h"

#include <boost/asio/awaitable.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class WorkPool;

// An OpenAI-compatible chat-completions endpoint. Calls run on threads of their own, one per
// slot, while the asking request's worker serves others. Each attempt has its own time limit; a
// failed one is tried once more. Nothing of the key or the texts is logged.
class AiProvider
{
public:
    struct Message
    {
        std::string role; // "system", "user" or "assistant"
        std::string content;
    };

    // Reads the key file now, so a missing key stops the start rather than the first chat.
    explicit AiProvider(const Config &config);
    ~AiProvider();

    [[nodiscard]] bool configured() const { return !m_url.empty(); }
    // The reply's text, or nothing when both attempts failed (or every slot stayed busy).
    [[nodiscard]] boost::asio::awaitable<std::optional<std::string>>
    ask(std::vector<Message> messages) const;

private:
    std::optional<std::string> complete(const std::vector<Message> &messages) const;
    std::optional<std::string> attempt(const std::string &body) const;

    std::string m_url; // …/chat/completions
    std::string m_model;
    std::string m_key;
    std::chrono::seconds m_timeout;
    std::unique_ptr<WorkPool> m_calls;
};
