/*
 * Holds at most one waiting path: open overwrites it, take empties it, and requested carries no
 * path, so a listener has to call take itself.
 */
#include "RouteRequests.h"

#include <utility>

RouteRequests::RouteRequests(QObject *parent)
    : QObject(parent)
{ }

RouteRequests *RouteRequests::of(QQmlEngine &engine)
{
    const int type = qmlTypeId("Aurelo", 1, 0, "RouteRequests");
    return type < 0 ? nullptr : engine.singletonInstance<RouteRequests *>(type);
}

void RouteRequests::open(const QString &path)
{
    m_pending = path;
    if (!m_held)
        Q_EMIT requested();
}

QString RouteRequests::take()
{
    return m_held ? QString() : std::exchange(m_pending, QString());
}

void RouteRequests::setHeld(bool held)
{
    // Without this return, a repeated setHeld(false) would announce the same waiting path again.
    if (m_held == held)
        return;
    m_held = held;
    if (hasPending())
        Q_EMIT requested();
}
