#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class AppContext;
class QObject;
class QQuickItem;
class QQuickWindow;

// One window being photographed, handed to a shot's setup.
class ShotWindow
{
public:
    explicit ShotWindow(QQuickWindow &window)
        : m_window(window)
    { }

    [[nodiscard]] QQuickWindow &window() const { return m_window; }
    // The first item of the scene with that objectName; repeaters and loaders make items that
    // are no QObject children, so this walks the item tree.
    [[nodiscard]] QQuickItem *item(const QString &objectName) const;
    // A QObject of the scene by objectName (a Router, say), items included.
    [[nodiscard]] QObject *object(const QString &objectName) const;
    // A press and release at the item's centre, as a user's click.
    bool click(const QString &objectName) const;
    // Lets timers, bindings and loaders run for a while.
    static void settle(int msecs);

private:
    QQuickWindow &m_window;
};

// What a shot shows: the program's own main window, or a scene of QML on the screen background.
struct Shot
{
    using Setup = std::function<bool(const ShotWindow &)>;
    // Fills the stores before the window opens; every shot starts from an empty journal.
    using Data = std::function<void(AppContext &)>;

    QString name; // the file's base name
    QByteArray scene; // empty: the main window
    Setup setup;
    Data data;
};

// A shot of the main window, after `setup`.
Shot frameShot(const char *name, Shot::Setup setup = {});
// A shot of `body`, QML items inside a 430 × 920 rectangle in the screen background.
Shot sceneShot(const char *name, const QByteArray &body, Shot::Setup setup = {});

// The same shot on the journal that `data` writes.
Shot withData(Shot shot, Shot::Data data);

// Renders a shot to `folder`/<name>.png; false, with the reason on standard error, on failure.
bool renderShot(const Shot &shot, const QString &folder);
