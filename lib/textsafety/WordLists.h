#pragma once

#include "WordMatcher.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace textsafety::detail {

struct Folded;

// The lists of words.txt, in the order a held text's reason is chosen (abuse before contact…).
enum class List : std::uint8_t { Crisis, Harmless, Abuse, Sexual, Contact, Handles, Spam, Illegal };

struct Entry
{
    List list;
    bool wholeWordStart = false; // begins with a Latin letter
    bool wholeWordEnd = false; // ends with one, without a trailing *
    bool afterFullStop = false;
    bool beforeFullStop = false;
};

struct Hit
{
    List list;
    std::size_t start;
    std::size_t end;
};

// words.txt, normalised and ready to search.
class WordLists
{
public:
    explicit WordLists(std::string_view listing);

    // The lists' words found in a normalised text, harmless phrases taken out.
    std::vector<Hit> find(const Folded &text) const;

private:
    bool stands(const Entry &entry, const Folded &text, std::size_t start, std::size_t end) const;

    WordMatcher m_matcher;
    std::vector<Entry> m_entries;
};

// The lists built into the library, built on first use.
const WordLists &builtInWordLists();

// The text of words.txt, embedded at build time.
std::string_view embeddedWordListing();

} // namespace textsafety::detail
