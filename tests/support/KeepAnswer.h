#pragma once

#include <QCoro/QCoroTask>
#include <QTest>

#include <memory>
#include <optional>

// Runs `task` while the test goes on, and puts its answer in `answer` once it comes.
template <typename T> QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T> &answer)
{
    answer = co_await std::move(task);
}

inline QCoro::Task<> keep(QCoro::Task<> task, bool &done)
{
    co_await std::move(task);
    done = true;
}

template <typename T>
QCoro::Task<> keepShared(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> answer)
{
    *answer = co_await std::move(task);
}

// `task`'s answer, waited for as the event loop turns; none when it does not come in time.
template <typename T> std::optional<T> answerOf(QCoro::Task<T> task)
{
    // Shared with the task, which may still answer after this gave up on it.
    const auto answer = std::make_shared<std::optional<T>>();
    keepShared(std::move(task), answer);
    QTest::qWaitFor([&answer] { return answer->has_value(); });
    return *answer;
}
