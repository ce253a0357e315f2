#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

// The wait before another registration code may be asked for: started at some seconds, it drops
// by one a step after each change (a second, unless a test shortens the step) and stops at 0.
// It belongs to its screen and stops with it.
class CodeCountdown : public QObject
{
    Q_OBJECT

public:
    explicit CodeCountdown(QObject *parent = nullptr);

    [[nodiscard]] int remaining() const { return m_remaining; }
    [[nodiscard]] bool isRunning() const { return m_remaining > 0; }

    void start(int seconds);
    // One step has passed: what the timer does, and what a test does instead of waiting.
    void tick();
    [[nodiscard]] std::chrono::milliseconds stepInterval() const;
    void setStepInterval(std::chrono::milliseconds interval);

Q_SIGNALS:
    void changed();

private:
    void setRemaining(int seconds);

    QTimer m_step;
    int m_remaining = 0;
};
