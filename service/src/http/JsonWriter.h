#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Appends JSON text: answers are written directly, never built as a value first.
namespace json {

void appendString(std::string &out, std::string_view text);
inline void appendInt(std::string &out, std::int64_t value)
{
    out += std::to_string(value);
}

// {"success":true,"data":<data>} with `data` already JSON text ("null" when there is none).
std::string success(std::string_view data = "null");
// {"success":false,"error":"<message>"}
std::string failure(std::string_view message);

} // namespace json
