/*
 * Reads a listing of words grouped under bracketed list names and finds those words in folded
 * text. The constructor folds each word with the same fold() the texts go through, then gives its
 * bytes to the matcher and its conditions to m_entries, both under the same index. find() lets the
 * matcher report the raw occurrences, has stands() reject those whose surroundings break the
 * entry's conditions, and finally drops the hits that lie inside a harmless phrase.
 */
#include "WordLists.h"

#include "Folding.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace textsafety::detail {

namespace {

constexpr std::array<std::pair<std::string_view, List>, 8> listNames = {{
    {"crisis", List::Crisis},
    {"harmless", List::Harmless},
    {"abuse", List::Abuse},
    {"sexual", List::Sexual},
    {"contact", List::Contact},
    {"handles", List::Handles},
    {"spam", List::Spam},
    {"illegal", List::Illegal},
}};

bool latinLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

std::string_view trimmedLine(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

} // namespace

WordLists::WordLists(std::string_view listing)
{
    bool inList = false;
    List list = List::Crisis;
    while (!listing.empty()) {
        const std::size_t newline = std::min(listing.find('\n'), listing.size());
        const std::string_view line = trimmedLine(listing.substr(0, newline));
        listing.remove_prefix(std::min(newline + 1, listing.size()));
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            const std::string_view name = line.substr(1, line.size() - 2);
            const auto named = std::find_if(listNames.begin(), listNames.end(),
                                            [&](const auto &n) { return n.first == name; });
            if (named == listNames.end())
                throw std::invalid_argument("words.txt: no list named " + std::string(name));
            list = named->second;
            inList = true;
            continue;
        }
        if (!inList)
            throw std::invalid_argument("words.txt: a word before the first list");
        // The star is cut off before folding and only lifts the condition on the word's end:
        // "kill*" is stored as "kill" and also matches in "killer", while a plain "kill" does not.
        const bool goesOn = line.back() == '*';
        const Folded word = fold(goesOn ? line.substr(0, line.size() - 1) : line);
        // A line of nothing but punctuation folds to nothing. It has no front() or back() to read,
        // and skipping it here keeps m_entries and the matcher's indexes in step.
        if (word.text.empty())
            continue;
        m_entries.push_back({list, latinLetter(word.text.front()),
                             !goesOn && latinLetter(word.text.back()), word.dotBefore(0),
                             word.dotBefore(word.text.size())});
        m_matcher.add(word.text);
    }
    m_matcher.build();
}

bool WordLists::stands(const Entry &entry, const Folded &text, std::size_t start,
                       std::size_t end) const
{
    // A full stop counts only with text before it: for the entry ".com", "a.com" passes, while
    // "acom" and a text that begins with ".com" do not.
    if (entry.afterFullStop && !(start > 0 && text.dotBefore(start)))
        return false;
    if (entry.beforeFullStop && !(end < text.text.size() && text.dotBefore(end)))
        return false;
    // For the entry "sb", "usb" fails because a letter touches it, but "u sb" passes through its
    // gap and "是sb" because the byte before is no Latin letter. Digits do not count as letters
    // either.
    if (entry.wholeWordStart && start > 0 && !text.gapBefore(start) &&
        latinLetter(text.text[start - 1]))
        return false;
    if (entry.wholeWordEnd && end < text.text.size() && !text.gapBefore(end) &&
        latinLetter(text.text[end]))
        return false;
    if (entry.list == List::Harmless) {
        // The phrase must be written without a break to excuse the word in it. The search starts
        // after the first byte, since a gap before the whole phrase does no harm.
        for (std::size_t i = start + 1; i < end; ++i) {
            if (text.gapBefore(i))
                return false;
        }
    }
    return true;
}

std::vector<Hit> WordLists::find(const Folded &text) const
{
    std::vector<Hit> hits;
    // Phrases are collected first and applied after the search, because a phrase can end later
    // than the word it covers: 想死 is reported at byte 6, 想死你 only at byte 9.
    std::vector<std::pair<std::size_t, std::size_t>> harmless;
    m_matcher.findAll(text.text, [&](int index, std::size_t start, std::size_t end) {
        const Entry &entry = m_entries[std::size_t(index)];
        if (!stands(entry, text, start, end))
            return;
        if (entry.list == List::Harmless)
            harmless.emplace_back(start, end);
        else
            hits.push_back({entry.list, start, end});
    });
    // A word inside a harmless phrase is that phrase, not the word.
    std::erase_if(hits, [&](const Hit &hit) {
        return std::any_of(harmless.begin(), harmless.end(), [&](const auto &phrase) {
            return phrase.first <= hit.start && hit.end <= phrase.second;
        });
    });
    return hits;
}

const WordLists &builtInWordLists()
{
    static const WordLists lists(embeddedWordListing());
    return lists;
}

} // namespace textsafety::detail
