#pragma once

#include "cloud/AuthStore.h"
#include "cloud/ChatStore.h"
#include "insights/InsightStore.h"
#include "journal/MoodStore.h"
#include "journal/TagStore.h"
#include "desktop/SettingsStore.h"

#include <QQmlEngine>

class AppContext;

// The stores reach QML as singletons of the module, each the one instance the composition root
// built: main() (or a test) names the context before the first engine loads any QML.
namespace StoreSingletons {
void setContext(AppContext *context);
AppContext &context();
} // namespace StoreSingletons

template<typename Store>
Store *exposedStore(Store &store, QQmlEngine *engine)
{
    // The context owns the store; the engine must never delete it.
    QJSEngine::setObjectOwnership(&store, QJSEngine::CppOwnership);
    Q_UNUSED(engine)
    return &store;
}

struct SettingsStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(SettingsStore)
    QML_NAMED_ELEMENT(SettingsStore)
    QML_SINGLETON

public:
    static SettingsStore *create(QQmlEngine *engine, QJSEngine *);
};

struct MoodStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(MoodStore)
    QML_NAMED_ELEMENT(MoodStore)
    QML_SINGLETON

public:
    static MoodStore *create(QQmlEngine *engine, QJSEngine *);
};

struct TagStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(TagStore)
    QML_NAMED_ELEMENT(TagStore)
    QML_SINGLETON

public:
    static TagStore *create(QQmlEngine *engine, QJSEngine *);
};

struct InsightStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(InsightStore)
    QML_NAMED_ELEMENT(InsightStore)
    QML_SINGLETON

public:
    static InsightStore *create(QQmlEngine *engine, QJSEngine *);
};

struct ChatStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(ChatStore)
    QML_NAMED_ELEMENT(ChatStore)
    QML_SINGLETON

public:
    static ChatStore *create(QQmlEngine *engine, QJSEngine *);
};

struct AuthStoreSingleton
{
    Q_GADGET
    QML_FOREIGN(AuthStore)
    QML_NAMED_ELEMENT(AuthStore)
    QML_SINGLETON

public:
    static AuthStore *create(QQmlEngine *engine, QJSEngine *);
};
