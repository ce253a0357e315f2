/*
 * Builds the tables that findAll() walks. add() grows a trie from node 0, the root, and records
 * each word at the node where it ends. build() then numbers the bytes used in the trie as classes
 * and gives each node a full row of moves, so a search needs one lookup per byte of text and never
 * steps back.
 */
#include "WordMatcher.h"

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace textsafety::detail {

int WordMatcher::add(std::string_view word)
{
    std::int32_t node = 0;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        std::int32_t next = child(node, byte);
        if (next < 0) {
            next = std::int32_t(m_nodes.size());
            // This reference points into m_nodes, which may move when it grows, so the edge is
            // inserted before the new node is appended.
            auto &edges = m_nodes[std::size_t(node)].next;
            edges.insert(std::lower_bound(edges.begin(), edges.end(), std::pair(byte, 0)),
                         {byte, next});
            m_nodes.emplace_back();
        }
        node = next;
    }
    const int index = int(m_lengths.size());
    m_lengths.push_back(word.size());
    // A word added twice ends at the same node under two indexes, and a search reports both.
    m_nodes[std::size_t(node)].words.push_back(index);
    return index;
}

void WordMatcher::build()
{
    for (const Node &node : m_nodes) {
        for (const auto &[byte, next] : node.next) {
            if (m_classes[byte] == 0) {
                // Class 0 is kept for bytes in no word, which leaves 1 to 255. One more would wrap
                // to 0 in the eight-bit table.
                if (m_classCount > 255)
                    throw std::length_error("word lists: too many different bytes");
                m_classes[byte] = std::uint8_t(m_classCount++);
            }
        }
    }
    m_moves.assign(m_nodes.size() * m_classCount, 0);
    // Breadth first, so a node's fail is complete before the node itself.
    std::deque<std::int32_t> queue{0};
    while (!queue.empty()) {
        const std::int32_t node = queue.front();
        queue.pop_front();
        Node &current = m_nodes[std::size_t(node)];
        const Node &fail = m_nodes[std::size_t(current.fail)];
        if (node != 0) {
            // With the words "abc" and "c", the node of "abc" fails to that of "c", so a search
            // that reaches it reports both.
            current.nextEnding = fail.words.empty() ? fail.nextEnding : current.fail;
            current.firstEnding = current.words.empty() ? current.nextEnding : node;
        }
        std::int32_t *moves = &m_moves[std::size_t(node) * m_classCount];
        // Starting from the fail's row, a byte without an edge here moves as it would from the
        // longest suffix that is also in the trie.
        if (node != 0)
            std::copy_n(&m_moves[std::size_t(current.fail) * m_classCount], m_classCount, moves);
        for (const auto &[byte, next] : current.next) {
            // The fail of a child is where the parent's fail moves on the same byte.
            m_nodes[std::size_t(next)].fail = node == 0 ? 0 : moves[m_classes[byte]];
            // The slot is overwritten only after the child's fail has been read from it; otherwise
            // the child would fail to itself.
            moves[m_classes[byte]] = next;
            queue.push_back(next);
        }
    }
}

std::int32_t WordMatcher::child(std::int32_t node, unsigned char byte) const
{
    const auto &edges = m_nodes[std::size_t(node)].next;
    const auto it =
        std::lower_bound(edges.begin(), edges.end(), std::pair(byte, 0),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
    return it != edges.end() && it->first == byte ? it->second : -1;
}

} // namespace textsafety::detail
