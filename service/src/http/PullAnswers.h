#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

// The whole-journal answers of recent pulls, each kept with the version of the journal it was
// written from. A pull reads the version in the same round trip as its token and serves the kept
// answer only when the versions match, so a change made by any instance on the database, or the
// database itself replaced, is never answered with an older journal. The least recently pulled
// go first once the answers pass their budget of bytes.
class PullAnswers
{
public:
    // What changes whenever the journal does: its sequence, and when the newest numbered row was
    // stored (a database restored from an older copy may reach the same number again).
    struct Version
    {
        std::int64_t seq = 0;
        std::int64_t storedAt = 0;
        bool operator==(const Version &) const = default;
    };

    explicit PullAnswers(std::size_t budgetBytes)
        : m_budget(budgetBytes)
    { }

    // The answer kept for `account` at `version`; null when there is none.
    std::shared_ptr<const std::string> find(const std::string &account, const Version &version);
    void keep(const std::string &account, const Version &version,
              std::shared_ptr<const std::string> answer);
    void forget(const std::string &account);

private:
    struct Kept
    {
        Version version;
        std::shared_ptr<const std::string> answer;
        std::list<std::string>::iterator place; // in m_order
    };

    void drop(std::unordered_map<std::string, Kept>::iterator kept);

    std::mutex m_lock;
    std::unordered_map<std::string, Kept> m_kept;
    std::list<std::string> m_order; // least recently pulled first
    std::size_t m_bytes = 0;
    std::size_t m_budget;
};
