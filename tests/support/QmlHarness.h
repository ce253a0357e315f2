#pragma once

#include <QByteArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

class AppContext;
class Router;

// How loadFrame() wraps the program's frame.
struct FrameOptions
{
    // The router follows the program's route requests, as the main window's does.
    bool routeRequests = false;
    // Inside the lock gate; `appLock` names what its check binds to (empty: the program's PIN).
    bool lockGate = false;
    QByteArray appLock = {};
    // Inside the onboarding gate as well, which makes the frame afresh: no router() then.
    bool onboardingGate = false;
};

// Loads real QML of the Aurelo module into an offscreen window of the phone size, for UI tests:
// items are found by objectName and pressed with QTest.
class QmlHarness
{
public:
    QmlHarness(int width = 430, int height = 920);
    // With the stores of `context` on its engine, for QML that reads stores.
    explicit QmlHarness(AppContext &context, int width = 430, int height = 920);
    ~QmlHarness();

    // Creates the item that `qml` describes (its imports included) and shows it in the window;
    // fails the test and returns nullptr on errors.
    QQuickItem *load(const QByteArray &qml);
    // The program's frame (a router and the tab frame) at the window's size, in the gates that
    // `options` asks for; fails as load() does.
    QQuickItem *loadFrame(const FrameOptions &options = {});
    // The router of the frame loadFrame() made, or nullptr.
    [[nodiscard]] Router *router() const;

    [[nodiscard]] QQmlEngine &engine() { return m_engine; }
    [[nodiscard]] QQuickWindow &window() { return *m_window; }

    // The first item in the window with that objectName, popups included. It walks the item
    // tree: items made by repeaters have no QObject parent for findChild to follow.
    [[nodiscard]] QQuickItem *find(const QString &objectName) const;
    [[nodiscard]] static QQuickItem *findItem(QQuickItem *root, const QString &objectName);
    // The same, among the items on view only (an item kept under the top screen is not).
    [[nodiscard]] static QQuickItem *findVisible(QQuickItem *root, const QString &objectName);
    // The window's pixels, rendered now.
    [[nodiscard]] QImage grab();

    // Lays the window out now, as its next frame would: positioners and layouts place an item
    // that has just appeared or moved only then, so until that frame its position is stale and a
    // press there lands beside it.
    void settle() { settle(*m_window); }
    static void settle(QQuickWindow &window);
    // Presses and releases the left button over the centre of `item`, the window laid out first;
    // false when there is no item.
    bool click(QQuickItem *item);

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem *m_root = nullptr;
};
