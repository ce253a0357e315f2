#pragma once

#include <QMetaObject>

#include <functional>

class PersistedStore;

// Waits for a store to apply its stored value: calls `ready` at once when it already has, or
// when it finishes, and lets go of the store once it is no longer needed.
class HydrationWait
{
public:
    HydrationWait() = default;
    HydrationWait(const HydrationWait &) = delete;
    HydrationWait &operator=(const HydrationWait &) = delete;
    ~HydrationWait() { cancel(); }

    void start(PersistedStore &store, std::function<void()> ready);
    void cancel();
    [[nodiscard]] bool waiting() const { return bool(m_connection); }

private:
    QMetaObject::Connection m_connection;
};
