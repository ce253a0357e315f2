#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace textsafety::detail {

// Every listed word in a text in one pass over its bytes (an Aho–Corasick automaton, built out
// into a table of moves), so the cost grows with the text, not with the lists.
class WordMatcher
{
public:
    // The index the word's matches are reported with: 0, 1, 2… in the order of adding.
    int add(std::string_view word);
    // After the last add, before the first search.
    void build();

    // Calls found(index, start, end) for every occurrence of every word, by byte offsets.
    template <typename Found>
    void findAll(std::string_view text, Found &&found) const
    {
        std::int32_t node = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const std::uint8_t byteClass = m_classes[static_cast<unsigned char>(text[i])];
            node = m_moves[std::size_t(node) * m_classCount + byteClass];
            for (std::int32_t at = m_nodes[std::size_t(node)].firstEnding; at > 0;
                 at = m_nodes[std::size_t(at)].nextEnding) {
                for (const int word : m_nodes[std::size_t(at)].words)
                    found(word, i + 1 - m_lengths[std::size_t(word)], i + 1);
            }
        }
    }

private:
    struct Node
    {
        std::vector<std::pair<unsigned char, std::int32_t>> next; // the trie, sorted by byte
        std::int32_t fail = 0;
        std::int32_t firstEnding = 0; // this node if it ends a word, else the nearest of its fails
        std::int32_t nextEnding = 0; // the nearest of its fails that ends a word
        std::vector<int> words;
    };

    std::int32_t child(std::int32_t node, unsigned char byte) const;

    std::vector<Node> m_nodes{1};
    std::vector<std::size_t> m_lengths;
    // Bytes that begin or continue no word share class 0.
    std::array<std::uint8_t, 256> m_classes{};
    std::size_t m_classCount = 1;
    std::vector<std::int32_t> m_moves; // node × class → node
};

} // namespace textsafety::detail
