/*
 * Runs the work on a pthread with its own stack size and blocks until it ends. The Job stays on
 * the caller's stack, which holds because run() joins the thread before reading the result.
 */
#include "StartupThread.h"

#include <pthread.h>

namespace {

struct Job
{
    const std::function<bool()> *work;
    bool ok = false;
};

void *runJob(void *argument)
{
    auto *job = static_cast<Job *>(argument);
    // An exception leaving a thread's entry function would end the whole process.
    try {
        job->ok = (*job->work)();
    } catch (...) {
        job->ok = false;
    }
    return nullptr;
}

} // namespace

namespace StartupThread {

Result run(const std::function<bool()> &work)
{
    // pthread rather than std::thread: only it lets the stack size be chosen.
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return Result::NoThread;
    Job job{&work};
    pthread_t thread;
    const bool created = pthread_attr_setstacksize(&attributes, kStackBytes) == 0
        && pthread_create(&thread, &attributes, &runJob, &job) == 0;
    pthread_attr_destroy(&attributes);
    if (!created)
        return Result::NoThread;
    pthread_join(thread, nullptr);
    return job.ok ? Result::Done : Result::Failed;
}

} // namespace StartupThread
