#pragma once

#include "cloud/AuthStore.h"
#include "cloud/ChatStore.h"
#include "insights/InsightStore.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "desktop/SettingsStore.h"
#include "StoreAccess.h"

#include <QQmlEngine>

// The stores reach QML as singletons of the module, each the instance installed on the engine
// (StoreAccess), so every engine sees the stores its builder gave it.
template <typename Store> Store *exposedStore(Store &store)
{
    // The composition root owns the store; the engine must never delete it.
    QJSEngine::setObjectOwnership(&store, QJSEngine::CppOwnership);
    return &store;
}

// `getter` names the StoreAccess function that returns the store.
#define AURELO_STORE_SINGLETON(Store, getter)                                                      \
    struct Store##Singleton                                                                        \
    {                                                                                              \
        Q_GADGET                                                                                   \
        QML_FOREIGN(Store)                                                                         \
        QML_NAMED_ELEMENT(Store)                                                                   \
        QML_SINGLETON                                                                              \
    public:                                                                                        \
        static Store *create(QQmlEngine *engine, QJSEngine *)                                      \
        {                                                                                          \
            return exposedStore(StoreAccess::of(engine).getter());                                 \
        }                                                                                          \
    };

AURELO_STORE_SINGLETON(SettingsStore, settings)
AURELO_STORE_SINGLETON(MoodStore, mood)
AURELO_STORE_SINGLETON(TagStore, tags)
AURELO_STORE_SINGLETON(InsightStore, insights)
AURELO_STORE_SINGLETON(ChatStore, chat)
AURELO_STORE_SINGLETON(AuthStore, auth)
