#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textsafety::detail {

// What stood in the written text just before a character of the normalised one.
enum Mark : std::uint8_t {
    Gap = 1, // punctuation, a symbol, an emoji or a space, now taken out
    Dot = 2, // among them a full stop, as in a web address
};

// The normalised text, and for each of its bytes (and its end) the marks before it.
struct Folded
{
    std::string text;
    std::vector<std::uint8_t> marks;

    bool gapBefore(std::size_t at) const { return (marks[at] & Gap) != 0; }
    bool dotBefore(std::size_t at) const { return (marks[at] & Dot) != 0; }
};

Folded fold(std::string_view utf8);

} // namespace textsafety::detail
