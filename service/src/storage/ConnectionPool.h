#pragma once

#include "storage/Database.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A fixed set of connections; a lease waits until one is free and gives it back on return.
template <typename Connection> class ConnectionPool
{
public:
    explicit ConnectionPool(std::vector<std::unique_ptr<Connection>> connections)
        : m_free(std::move(connections))
    { }

    // With `wait`, a lease that finds none free within it fails with a DatabaseError instead
    // of queueing behind connections that may be stuck.
    template <typename Work>
    void use(Work &&work, std::optional<std::chrono::milliseconds> wait = std::nullopt)
    {
        std::unique_ptr<Connection> connection;
        {
            std::unique_lock lock(m_lock);
            const auto anyFree = [this] { return !m_free.empty(); };
            if (!wait)
                m_available.wait(lock, anyFree);
            else if (!m_available.wait_for(lock, *wait, anyFree))
                throw DatabaseError("no database connection came free in time");
            connection = std::move(m_free.back());
            m_free.pop_back();
        }
        struct Return
        {
            ConnectionPool *pool;
            std::unique_ptr<Connection> *connection;
            ~Return()
            {
                {
                    const std::scoped_lock lock(pool->m_lock);
                    pool->m_free.push_back(std::move(*connection));
                }
                pool->m_available.notify_one();
            }
        } giveBack{this, &connection};
        work(*connection);
    }

private:
    std::mutex m_lock;
    std::condition_variable m_available;
    std::vector<std::unique_ptr<Connection>> m_free;
};
