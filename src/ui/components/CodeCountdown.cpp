/*
 * Runs a one-shot timer that is armed again after each change to a positive value: from rest,
 * start(2) announces 2, 1 and 0 in turn and then leaves the timer stopped.
 */
#include "CodeCountdown.h"

#include <algorithm>

using namespace std::chrono_literals;

CodeCountdown::CodeCountdown(QObject *parent)
    : QObject(parent)
{
    m_step.setSingleShot(true);
    m_step.setInterval(1s);
    connect(&m_step, &QTimer::timeout, this, &CodeCountdown::tick);
}

void CodeCountdown::start(int seconds)
{
    // A negative wait counts as none.
    setRemaining(std::max(seconds, 0));
}

void CodeCountdown::tick()
{
    if (m_remaining > 0)
        setRemaining(m_remaining - 1);
}

std::chrono::milliseconds CodeCountdown::stepInterval() const
{
    return m_step.intervalAsDuration();
}

void CodeCountdown::setStepInterval(std::chrono::milliseconds interval)
{
    m_step.setInterval(interval);
}

void CodeCountdown::setRemaining(int seconds)
{
    // Each change waits a full step of its own, whether the timer or a test made it.
    m_step.stop();
    // Restarting at the same number renews the wait without a signal.
    const bool changedValue = seconds != m_remaining;
    m_remaining = seconds;
    if (m_remaining > 0)
        m_step.start();
    if (changedValue)
        Q_EMIT changed();
}
