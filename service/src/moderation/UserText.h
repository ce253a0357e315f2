#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What people type: trimmed the way the program trims, and counted as people count characters.
namespace usertext {

// Without white space at either end, the ideographic and the no-break space included.
std::string_view trimmed(std::string_view text);
// User-perceived characters (extended grapheme clusters, closely enough for a length limit):
// combining marks, variation selectors, skin tones and joined emoji count with what they follow,
// and a pair of regional indicators is one flag.
std::size_t perceivedLength(std::string_view text);

// For matching word lists: without spaces and punctuation (ASCII and full-width), ASCII in
// lower case, so "自 杀" and "Kill Myself" read like the listed words.
std::string folded(std::string_view text);

} // namespace usertext
