#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace textsafety::detail {

// Every listed word in a text in one pass over its bytes (an Aho–Corasick automaton), so the
// cost grows with the text, not with the lists.
class WordMatcher
{
public:
    // The index the word's matches are reported with: 0, 1, 2… in the order of adding.
    int add(std::string_view word);
    // After the last add, before the first search.
    void build();

    // Calls found(index, start, end) for every occurrence of every word, by byte offsets.
    template<typename Found>
    void findAll(std::string_view text, Found &&found) const
    {
        std::int32_t node = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            node = step(node, static_cast<unsigned char>(text[i]));
            std::int32_t at = m_nodes[std::size_t(node)].words.empty()
                                  ? m_nodes[std::size_t(node)].outputLink
                                  : node;
            for (; at > 0; at = m_nodes[std::size_t(at)].outputLink) {
                for (const int word : m_nodes[std::size_t(at)].words)
                    found(word, i + 1 - m_lengths[std::size_t(word)], i + 1);
            }
        }
    }

private:
    struct Node
    {
        std::vector<std::pair<unsigned char, std::int32_t>> next; // sorted by byte
        std::int32_t fail = 0;
        std::int32_t outputLink = 0; // the nearest node down its fails that ends a word
        std::vector<int> words;
    };

    std::int32_t child(std::int32_t node, unsigned char byte) const;
    std::int32_t step(std::int32_t node, unsigned char byte) const;

    std::vector<Node> m_nodes{1};
    std::vector<std::size_t> m_lengths;
};

} // namespace textsafety::detail
