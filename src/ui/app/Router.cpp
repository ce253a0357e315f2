/*
 * Keeps the screens in a vector and reports each change to the view as row removals, insertions or
 * a reset, followed by depthChanged. The constructor lays down the tab frame and back refuses to
 * remove the last screen, so topPath and takeRequest can read the top without a check. Requests
 * from outside arrive through takeRequest, which remembers the key of the screen it pushed for the
 * destructor to look up.
 */
#include "Router.h"

#include "Routes.h"

Router::Router(QObject *parent)
    : QAbstractListModel(parent)
{
    m_stack.push_back(screenFor(Routes::TABS_PATH.toString()));
}

Router::~Router()
{
    if (!m_requests)
        return;
    // Must come before open below, which can emit requested at once and would make this dying
    // router take its own request back.
    disconnect(m_requests, nullptr, this, nullptr);
    for (const Screen &screen : m_stack) {
        // Keys are not reused, so a requested screen that was closed or replaced matches nothing
        // and is not handed back.
        if (screen.key == m_requestedKey) {
            m_requests->open(screen.path);
            return;
        }
    }
}

Router::Screen Router::screenFor(const QString &path)
{
    QString route;
    if (path == Routes::TABS_PATH)
        route = QStringLiteral("(tabs)");
    else if (const Routes::Route *found = Routes::find(path))
        route = QString::fromUtf16(found->name);
    // The full path is kept beside the route: "/record?date=2025-01-05" gives route "record" with
    // its query intact. An unknown path still makes a screen, with an empty route.
    return {path, route, m_nextKey++};
}

int Router::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_stack.size());
}

QVariant Router::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Screen &screen = m_stack[size_t(index.row())];
    switch (role) {
    case PathRole: return screen.path;
    case RouteRole: return screen.route;
    case KeyRole: return screen.key;
    case IsTabsRole: return screen.route == u"(tabs)";
    default: return {};
    }
}

QHash<int, QByteArray> Router::roleNames() const
{
    return {{PathRole, "path"}, {RouteRole, "route"}, {KeyRole, "key"}, {IsTabsRole, "isTabs"}};
}

QString Router::topPath() const
{
    return m_stack.back().path;
}

QStringList Router::routes() const
{
    QStringList routes;
    for (const Screen &screen : m_stack)
        routes.append(screen.route);
    return routes;
}

void Router::push(const QString &path)
{
    const int row = depth();
    beginInsertRows({}, row, row);
    m_stack.push_back(screenFor(path));
    endInsertRows();
    Q_EMIT depthChanged();
}

void Router::back()
{
    if (m_stack.size() < 2)
        return;
    const int row = depth() - 1;
    beginRemoveRows({}, row, row);
    m_stack.pop_back();
    endRemoveRows();
    Q_EMIT depthChanged();
}

void Router::replace(const QString &path)
{
    if (path == Routes::TABS_PATH) {
        // A fresh tab frame is the base of a new stack: nothing beneath it could be reached
        // again, and an old frame kept hidden would go on following every store.
        beginResetModel();
        m_stack = {screenFor(path)};
        endResetModel();
        Q_EMIT depthChanged();
        return;
    }
    // Remove, then insert, so the view discards the old screen instead of reusing it.
    const int row = depth() - 1;
    beginRemoveRows({}, row, row);
    m_stack.pop_back();
    endRemoveRows();
    beginInsertRows({}, row, row);
    m_stack.push_back(screenFor(path));
    endInsertRows();
    Q_EMIT depthChanged();
}

QString Router::screenSource(const QString &route)
{
    for (const Routes::Route &known : Routes::ROUTES) {
        if (route == QStringView(known.name))
            return QStringLiteral("../screens/") + QString::fromUtf16(known.screen);
    }
    return {};
}

void Router::setRequests(RouteRequests *requests)
{
    if (m_requests == requests)
        return;
    if (m_requests)
        disconnect(m_requests, nullptr, this, nullptr);
    m_requests = requests;
    if (m_requests)
        connect(m_requests, &RouteRequests::requested, this, &Router::takeRequest);
    Q_EMIT requestsChanged();
    // A request made before the connection had no listener here, so it is fetched now.
    takeRequest();
}

void Router::takeRequest()
{
    if (!m_requests || !m_requests->hasPending())
        return;
    const QString path = m_requests->take();
    const Routes::Route *route = Routes::find(path);
    // Compares routes, not paths: with "/record" on top, "/record?date=2025-01-05" is dropped. It
    // was already taken, so it does not wait on.
    if (route && m_stack.back().route == QStringView(route->name))
        return;
    push(path);
    m_requestedKey = m_stack.back().key;
}
