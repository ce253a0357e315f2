#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

// Screens asked for from outside the screens: a start with --record, a pressed reminder. A request
// waits until a screen stack takes it, so one made during the introduction, or before the first
// stack exists, opens its screen as soon as there is a stack to open it on. It also waits while
// held, as the lock gate holds it until the window is unlocked.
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
    // False while held, whatever waits.
    [[nodiscard]] bool hasPending() const { return !m_held && !m_pending.isEmpty(); }
    // The path waiting for a stack, now taken; empty when there is none or while held.
    QString take();
    [[nodiscard]] bool held() const { return m_held; }
    // Letting go hands on what waits.
    void setHeld(bool held);

Q_SIGNALS:
    void requested();

private:
    QString m_pending;
    bool m_held = false;
};
