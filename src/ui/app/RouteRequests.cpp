/*
 * Holds at most one requested path until a screen stack takes it.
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
    // Stored before the signal, because a connected router takes the path while the signal is
    // being emitted.
    m_pending = path;
    Q_EMIT requested();
}

QString RouteRequests::take()
{
    return std::exchange(m_pending, QString());
}
