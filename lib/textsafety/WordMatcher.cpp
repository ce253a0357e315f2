#include "WordMatcher.h"

#include <algorithm>
#include <deque>

namespace textsafety::detail {

int WordMatcher::add(std::string_view word)
{
    std::int32_t node = 0;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        std::int32_t next = child(node, byte);
        if (next < 0) {
            next = std::int32_t(m_nodes.size());
            auto &edges = m_nodes[std::size_t(node)].next;
            edges.insert(std::lower_bound(edges.begin(), edges.end(), std::pair(byte, 0)),
                         {byte, next});
            m_nodes.emplace_back();
        }
        node = next;
    }
    const int index = int(m_lengths.size());
    m_lengths.push_back(word.size());
    m_nodes[std::size_t(node)].words.push_back(index);
    return index;
}

void WordMatcher::build()
{
    std::deque<std::int32_t> queue;
    for (const auto &[byte, next] : m_nodes[0].next) {
        m_nodes[std::size_t(next)].fail = 0;
        queue.push_back(next);
    }
    while (!queue.empty()) {
        const std::int32_t node = queue.front();
        queue.pop_front();
        Node &current = m_nodes[std::size_t(node)];
        const Node &fail = m_nodes[std::size_t(current.fail)];
        current.outputLink = fail.words.empty() ? fail.outputLink : current.fail;
        for (const auto &[byte, next] : current.next) {
            std::int32_t f = current.fail;
            while (f > 0 && child(f, byte) < 0)
                f = m_nodes[std::size_t(f)].fail;
            const std::int32_t target = child(f, byte);
            m_nodes[std::size_t(next)].fail = target >= 0 && target != next ? target : 0;
            queue.push_back(next);
        }
    }
}

std::int32_t WordMatcher::child(std::int32_t node, unsigned char byte) const
{
    const auto &edges = m_nodes[std::size_t(node)].next;
    const auto it = std::lower_bound(edges.begin(), edges.end(), std::pair(byte, 0),
                                     [](const auto &a, const auto &b) { return a.first < b.first; });
    return it != edges.end() && it->first == byte ? it->second : -1;
}

std::int32_t WordMatcher::step(std::int32_t node, unsigned char byte) const
{
    for (;;) {
        const std::int32_t next = child(node, byte);
        if (next >= 0)
            return next;
        if (node == 0)
            return 0;
        node = m_nodes[std::size_t(node)].fail;
    }
}

} // namespace textsafety::detail
