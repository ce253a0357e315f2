/*
 * Holds at most one connection: starting drops the earlier wait, then calls back at once for a
 * hydrated store or connects for one signal.
 */
#include "HydrationWait.h"

#include "PersistedStore.h"

#include <utility>

void HydrationWait::start(PersistedStore &store, std::function<void()> ready)
{
    cancel();
    if (store.hasHydrated()) {
        ready();
        return;
    }
    m_connection = QObject::connect(&store, &PersistedStore::hydrated, &store, std::move(ready),
                                    Qt::SingleShotConnection);
}

void HydrationWait::cancel()
{
    QObject::disconnect(std::exchange(m_connection, {}));
}
