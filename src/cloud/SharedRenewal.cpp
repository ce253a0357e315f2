#include "SharedRenewal.h"

QCoro::Task<std::optional<QString>> SharedRenewal::run(Handler handler)
{
    if (m_current) {
        const std::shared_ptr<Flight> flight = m_current;
        co_await Wait{flight};
        co_return flight->token;
    }
    const auto flight = std::make_shared<Flight>();
    m_current = flight;
    flight->token = co_await handler();
    m_current.reset();
    // Each waiter runs on until its next wait (its repeated request), then the next one starts.
    for (const std::coroutine_handle<> waiter : std::exchange(flight->waiters, {}))
        waiter.resume();
    co_return flight->token;
}
