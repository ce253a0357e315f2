#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>

class AppContext;

class AppContext;
class FakeService;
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
    // Scripts the fake service's answers for what the shot shows (see signedIn()).
    using Script = std::function<void(FakeService &)>;

    QString name; // the file's base name
    QByteArray scene; // empty: the main window
    Setup setup;
    Data data;
    bool signedIn = false;
    Script script;
    // Non-empty: once the data is in, every write fails with this system reason.
    QString writeFailure;
    QSize windowSize{430, 920};
    // The local time of the shot's clock in Asia/Shanghai; empty: the shots' own day.
    QString now;
};

// A shot of the main window, after `setup`.
Shot frameShot(const char *name, Shot::Setup setup = {});
// A shot of `body`, QML items inside a 430 × 920 rectangle in the screen background.
Shot sceneShot(const char *name, const QByteArray &body, Shot::Setup setup = {});

// The same shot on the journal that `data` writes.
Shot withData(Shot shot, Shot::Data data);
// The same shot on another day, e.g. "2026-01-04T10:00:00".
Shot onDay(Shot shot, const char *now);

// The same shot signed in. Every shot has a fake Aurelo service of its own (the tests'
// FakeService, answering like a small real service); before the window opens, the shots' account
// signs in against it through AuthStore's login, so isAuthed, the user's name and the token are
// those of a real session. `script` then scripts answers on that service, the data (withData)
// runs last, and the screens' own requests reach the service as the shot's setup runs:
//
//   withData(signedIn(frameShot("chat-conversation", pressTab("chat")),
//                     [](FakeService &f) {
//                         f.setAnswer("GET", "/chat/history", FakeAnswer::ok({{"messages", ...}}));
//                     }),
//            [](AppContext &c) { ... })
//
// A reply held back for good (FakeAnswer::after with a long wait) shows a request in flight.
Shot signedIn(Shot shot, Shot::Script script = {});

// The same shot in a window of another size, e.g. a desktop's 1280 × 800.
Shot sized(Shot shot, QSize windowSize);

// The same shot on a storage that no longer takes writes (a full disk, say).
Shot withFailingWrites(Shot shot, const char *reason);

// Renders a shot to `folder`/<name>.png; false, with the reason on standard error, on failure.
bool renderShot(const Shot &shot, AppContext &context, const QString &folder);
