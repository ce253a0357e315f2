#pragma once

#include <QtGlobal>

#include <system_error>
#include <thread>
#include <vector>

// Runs `work(0)` … `work(count - 1)` side by side, each on a thread of its own (the first on this
// one), and returns when all are done. For the few large steps that split into independent parts
// of a few milliseconds each: a hundred years of days read or written at once. Where no thread
// can be had, a part runs here.
template <typename Work> void runSideBySide(qsizetype count, const Work &work)
{
    std::vector<std::thread> threads;
    threads.reserve(size_t(count > 1 ? count - 1 : 0));
    for (qsizetype part = 1; part < count; ++part) {
        try {
            threads.emplace_back([&work, part] { work(part); });
        } catch (const std::system_error &) {
            work(part);
        }
    }
    if (count > 0)
        work(0);
    for (std::thread &thread : threads)
        thread.join();
}
