#pragma once

#include <string>
#include <string_view>

// The companion that answers when no AI provider is configured: a few kind, reflective replies
// chosen by what the message is about. It says in its first reply that it is a simple automatic
// program, and it says so again whenever it is asked.
namespace companion {

// `earlierReplies`: how many replies it has given in this conversation before.
std::string builtInReply(std::string_view message, long long earlierReplies);

// The system prompt for an AI provider: listening, not therapy, honest about being an AI.
const std::string &systemPrompt();

// How the first built-in reply begins.
extern const char *const introduction;

} // namespace companion
