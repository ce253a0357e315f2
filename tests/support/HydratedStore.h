#pragma once

#include <QTest>

#include <memory>
#include <utility>

// A store made on `args` once it has read what it stores; ends the run when it never does.
template <typename Store, typename... Args> std::unique_ptr<Store> hydratedStore(Args &&...args)
{
    auto store = std::make_unique<Store>(std::forward<Args>(args)...);
    if (!QTest::qWaitFor([&] { return store->hasHydrated(); }))
        qFatal("store did not hydrate");
    return store;
}
