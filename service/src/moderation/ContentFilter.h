#pragma once

#include <string>
#include <string_view>

// The filter every bottle and comment passes before it drifts: a block list kept by hand in
// ContentFilter.cpp (abuse, sexual content, contact details and advertising, gambling and drugs).
// A text it catches is held for an operator, not refused, so a false catch costs only a delay.
namespace moderation {

// Why the text is held ("abuse", "sexual", "contact", "spam", "illegal"), or empty.
std::string heldReason(std::string_view text);

} // namespace moderation
