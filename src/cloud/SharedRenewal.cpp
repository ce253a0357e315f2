#include "SharedRenewal.h"

namespace {

// QCoro's co_return moves from a named non-const value; the outcome is shared, so each caller
// takes a copy.
std::optional<QString> copied(const std::optional<QString> &token)
{
    return token;
}

} // namespace

QCoro::Task<std::optional<QString>> SharedRenewal::run(Handler handler)
{
    if (m_current) {
        Wait wait{m_current};
        co_await wait;
        co_return copied(wait.flight->token);
    }
    const auto flight = std::make_shared<Flight>();
    m_current = flight;
    flight->token = co_await handler();
    m_current.reset();
    // Each waiter runs on until its next wait (its repeated request), then the next one starts.
    for (const std::coroutine_handle<> waiter : std::exchange(flight->waiters, {}))
        waiter.resume();
    co_return copied(flight->token);
}
