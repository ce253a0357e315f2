#pragma once

#include "RenewalOutcome.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

// One token renewal at a time: the first call runs the handler; calls that arrive while it runs
// wait for its outcome instead of starting renewals of their own. With a service that rotates
// refresh tokens, a second renewal would present the refresh token the first one spent and sign
// the user out although the first one succeeded.
class SharedRenewal
{
public:
    using Handler = std::function<QCoro::Task<RenewalOutcome>()>;

    QCoro::Task<RenewalOutcome> run(Handler handler);

private:
    struct Flight
    {
        RenewalOutcome outcome;
        std::vector<std::coroutine_handle<>> waiters;
    };
    struct Wait
    {
        std::shared_ptr<Flight> flight;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { flight->waiters.push_back(waiter); }
        void await_resume() const noexcept { }
    };

    std::shared_ptr<Flight> m_current;
};
