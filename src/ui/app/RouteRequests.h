#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// Screens asked for from outside the screens: a start with --record, a pressed reminder. A request
// waits until a screen stack takes it, so one made during the introduction, or before the first
// stack exists, opens its screen as soon as there is a stack to open it on.
class RouteRequests : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit RouteRequests(QObject *parent = nullptr);

    // The engine's one instance, once the engine has loaded the module; nullptr before.
    static RouteRequests *of(QQmlEngine &engine);

    // Asks for the screen of `path` on top of whatever shows; a later request replaces one
    // nobody has taken yet.
    void open(const QString &path);
    [[nodiscard]] bool hasPending() const { return !m_pending.isEmpty(); }
    // The path waiting for a stack, now taken; empty when there is none.
    QString take();

Q_SIGNALS:
    void requested();

private:
    QString m_pending;
};
