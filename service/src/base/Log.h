#pragma once

#include <string_view>

// One line on standard error per event. Callers pass no secret: no password, code or token
// ever reaches these functions (the outbox notice is the one deliberate exception, see Mailer).
namespace logline {
void info(std::string_view text);
void warn(std::string_view text);
} // namespace logline
