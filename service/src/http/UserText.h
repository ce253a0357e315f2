#pragma once

#include <cstddef>
#include <string_view>

// What people type: trimmed the way the program trims, and counted as people count characters.
namespace usertext {

// Without white space at either end, the ideographic and the no-break space included.
std::string_view trimmed(std::string_view text);
// User-perceived characters (extended grapheme clusters, closely enough for a length limit):
// combining marks, variation selectors, skin tones and joined emoji count with what they follow,
// and a pair of regional indicators is one flag.
std::size_t perceivedLength(std::string_view text);

} // namespace usertext
