#include "SharedRenewal.h"

namespace {

// QCoro's co_return moves from a named non-const value; the outcome is shared, so each caller
// takes a copy.
RenewalOutcome copied(const RenewalOutcome &outcome)
{
    return outcome;
}

} // namespace

QCoro::Task<RenewalOutcome> SharedRenewal::run(Handler handler)
{
    if (m_current) {
        Wait wait{m_current};
        co_await wait;
        co_return copied(wait.flight->outcome);
    }
    const auto flight = std::make_shared<Flight>();
    m_current = flight;
    flight->outcome = co_await handler();
    m_current.reset();
    // Each waiter runs on until its next wait (its repeated request), then the next one starts.
    for (const std::coroutine_handle<> waiter : std::exchange(flight->waiters, {}))
        waiter.resume();
    co_return copied(flight->outcome);
}
