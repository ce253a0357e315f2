#pragma once

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <algorithm>
#include <exception>
#include <utility>

// Threads of their own for one kind of blocking work (an AI call, Argon2id, a mail). A
// coroutine awaits run(): its own thread is free meanwhile, and it resumes on its own executor
// with the result, or with the exception the work threw.
class WorkPool
{
public:
    explicit WorkPool(int threads)
        : m_pool(std::size_t(std::max(1, threads)))
    { }
    WorkPool(const WorkPool &) = delete;
    WorkPool &operator=(const WorkPool &) = delete;
    ~WorkPool() { m_pool.join(); }

    // `Result` must be default-constructible; the work should hold references or pointers
    // only (g++ 12 may destroy a temporary twice when it appears inside a co_await expression).
    template <typename Result, typename Work> auto run(Work work)
    {
        namespace asio = boost::asio;
        return asio::async_initiate<decltype(asio::use_awaitable),
                                    void(std::exception_ptr, Result)>(
            [this](auto completion, Work work) {
                auto guard = asio::make_work_guard(asio::get_associated_executor(completion));
                asio::post(m_pool, [work = std::move(work), completion = std::move(completion),
                                    guard = std::move(guard)]() mutable {
                    std::exception_ptr failure;
                    Result result{};
                    try {
                        result = work();
                    } catch (...) {
                        failure = std::current_exception();
                    }
                    auto executor = guard.get_executor();
                    asio::dispatch(executor, [completion = std::move(completion), failure,
                                              result = std::move(result)]() mutable {
                        std::move(completion)(failure, std::move(result));
                    });
                });
            },
            asio::use_awaitable, std::move(work));
    }

private:
    boost::asio::thread_pool m_pool;
};
