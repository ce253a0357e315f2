#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdlib>

// Delivers posted calls until `ready()` holds. A large stored journal is parsed on a worker
// thread and applied in a call it posts when done, so one pass over the posted calls is not
// always enough; the wait spins rather than sleeps, so a timing includes no wake-up. Ends the
// run when the store is not ready within ten seconds.
template <typename Ready> void deliverUntil(const Ready &ready)
{
    const QDeadlineTimer deadline(10'000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    while (!ready()) {
        if (deadline.hasExpired())
            std::abort();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
}
