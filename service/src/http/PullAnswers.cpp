#include "http/PullAnswers.h"

std::shared_ptr<const std::string> PullAnswers::find(const std::string &account,
                                                     const Version &version)
{
    const std::scoped_lock lock(m_lock);
    const auto kept = m_kept.find(account);
    if (kept == m_kept.end() || kept->second.version != version)
        return nullptr;
    m_order.splice(m_order.end(), m_order, kept->second.place);
    return kept->second.answer;
}

void PullAnswers::keep(const std::string &account, const Version &version,
                       std::shared_ptr<const std::string> answer)
{
    // One journal as large as a share of the budget would push out everyone else's.
    if (answer->size() > m_budget / 8)
        return;
    const std::scoped_lock lock(m_lock);
    if (const auto old = m_kept.find(account); old != m_kept.end())
        drop(old);
    m_bytes += answer->size();
    m_order.push_back(account);
    m_kept.emplace(account, Kept{version, std::move(answer), std::prev(m_order.end())});
    while (m_bytes > m_budget && !m_order.empty())
        drop(m_kept.find(m_order.front()));
}

void PullAnswers::forget(const std::string &account)
{
    const std::scoped_lock lock(m_lock);
    if (const auto kept = m_kept.find(account); kept != m_kept.end())
        drop(kept);
}

void PullAnswers::drop(std::unordered_map<std::string, Kept>::iterator kept)
{
    m_bytes -= kept->second.answer->size();
    m_order.erase(kept->second.place);
    m_kept.erase(kept);
}
