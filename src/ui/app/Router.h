#pragma once

#include "RouteRequests.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>

#include <vector>

// The screen stack: the tab frame at the bottom, full-window screens above it. Screens move only
// by push, back and replace, by path. A list model, one row per screen, so the view keeps every
// screen (and its state) while only the top one is drawn.
class Router : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(QString topPath READ topPath NOTIFY depthChanged)
    // The route of every screen, bottom first.
    Q_PROPERTY(QStringList routes READ routes NOTIFY depthChanged)
    // Where screens asked for from outside come from; each is pushed as it arrives.
    Q_PROPERTY(RouteRequests *requests READ requests WRITE setRequests NOTIFY requestsChanged)

public:
    enum Role { PathRole = Qt::UserRole + 1, RouteRole, KeyRole, IsTabsRole };

    explicit Router(QObject *parent = nullptr);
    // A screen asked for from outside that is still open goes back to the requests, so the stack
    // made after the introduction opens it again.
    ~Router() override;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int depth() const { return int(m_stack.size()); }
    [[nodiscard]] QString topPath() const;
    [[nodiscard]] QStringList routes() const;
    [[nodiscard]] RouteRequests *requests() const { return m_requests; }
    void setRequests(RouteRequests *requests);

    // A new screen for the path on top, even when the route is already on the stack.
    // Where the QML of a route's screen is, from the route table: "../screens/today/TodayScreen.qml"
    // for "index", relative to the frames in app/; empty for a name that is not a route.
    Q_INVOKABLE static QString screenSource(const QString &route);
    Q_INVOKABLE void push(const QString &path);
    // Closes the top screen; nothing when it is the only one.
    Q_INVOKABLE void back();
    // Closes the top screen and puts a new one for the path in its place; "/(tabs)" closes every
    // screen, the tab frame included, and leaves a fresh tab frame alone on the stack.
    Q_INVOKABLE void replace(const QString &path);

Q_SIGNALS:
    void depthChanged();
    void requestsChanged();

private:
    // Pushes the waiting request, unless its screen is already on top.
    void takeRequest();

    struct Screen
    {
        QString path;
        QString route;
        int key; // tells screens apart, so a fresh screen is a new delegate
    };
    [[nodiscard]] Screen screenFor(const QString &path);

    std::vector<Screen> m_stack;
    int m_nextKey = 0;
    QPointer<RouteRequests> m_requests;
    int m_requestedKey = -1; // the screen pushed for the last request taken

};
