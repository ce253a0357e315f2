/*
 * Attaches a set of stores to a QML engine as a child object and finds it again from the engine or
 * from an object it made.
 */
#include "StoreAccess.h"

#include <QQmlEngine>

StoreAccess::StoreAccess(QQmlEngine &engine, Stores stores)
    : QObject(&engine)
    , m_stores(stores)
{
    const QList<StoreAccess *> earlier =
        engine.findChildren<StoreAccess *>(QString(), Qt::FindDirectChildrenOnly);
    for (StoreAccess *access : earlier) {
        // The base constructor has already made this object a child, so the search finds it too.
        if (access != this)
            delete access;
    }
}

StoreAccess &StoreAccess::of(const QObject *object)
{
    return of(qmlEngine(object));
}

StoreAccess &StoreAccess::of(QQmlEngine *engine)
{
    StoreAccess *access =
        engine ? engine->findChild<StoreAccess *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!access)
        qFatal("StoreAccess: QML asked for stores on an engine that has none installed");
    return *access;
}
