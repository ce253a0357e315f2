/*
 * The QML engine calls a create function here when QML first uses that store; the function takes
 * the store from the one AppContext recorded by setContext and returns it through exposedStore,
 * which keeps ownership in C++. setContext has to run first, and the context has to outlive the
 * engines given its stores.
 */
#include "StoreSingletons.h"

#include "AppContext.h"

namespace {

AppContext *g_context = nullptr;

} // namespace

namespace StoreSingletons {

void setContext(AppContext *context)
{
    g_context = context;
}

AppContext &context()
{
    // The assertion vanishes under QT_NO_DEBUG, so callers must keep the order themselves.
    Q_ASSERT_X(g_context, "StoreSingletons", "no context named before QML asked for a store");
    return *g_context;
}

} // namespace StoreSingletons

SettingsStore *SettingsStoreSingleton::create(QQmlEngine *engine, QJSEngine *)
{
    return exposedStore(StoreSingletons::context().settings(), engine);
}

MoodStore *MoodStoreSingleton::create(QQmlEngine *engine, QJSEngine *)
{
    return exposedStore(StoreSingletons::context().mood(), engine);
}

TagStore *TagStoreSingleton::create(QQmlEngine *engine, QJSEngine *)
{
    return exposedStore(StoreSingletons::context().tags(), engine);
}

InsightStore *InsightStoreSingleton::create(QQmlEngine *engine, QJSEngine *)
{
    return exposedStore(StoreSingletons::context().insights(), engine);
}

ChatStore *ChatStoreSingleton::create(QQmlEngine *engine, QJSEngine *)
{
    return exposedStore(StoreSingletons::context().chat(), engine);
}

AuthStore *AuthStoreSingleton::create(QQmlEngine *engine, QJSEngine *)
{
    return exposedStore(StoreSingletons::context().auth(), engine);
}
