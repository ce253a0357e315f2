#include "HydrationWait.h"

#include "PersistedStore.h"

void HydrationWait::start(PersistedStore &store, std::function<void()> ready)
{
    cancel();
    if (store.hasHydrated()) {
        ready();
        return;
    }
    m_unregister = store.onFinishHydration([this, ready] {
        cancel();
        ready();
    });
    if (store.hasHydrated()) {
        cancel();
        ready();
    }
}

void HydrationWait::cancel()
{
    if (auto unregister = std::exchange(m_unregister, {}))
        unregister();
}
