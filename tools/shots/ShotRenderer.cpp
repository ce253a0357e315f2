/*
 * Renders a described shot to a PNG, either of the program's main window or of a QML fragment
 * placed on a themed background. renderShot() picks the path by whether the shot has a scene; both
 * paths set up an engine, expose the given AppContext to it and end in photograph(). That shows
 * the window, runs the shot's setup through a ShotWindow and grabs the result. Rendering reads a
 * shot's name, scene, setup and window size; the context has to arrive already prepared. Failures
 * go to stderr and return false, while paths of written files go to stdout.
 */
#include "ShotRenderer.h"

#include "program/AppConfiguration.h"
#include "program/AppContext.h"
#include "program/MainWindow.h"
#include "ui/app/IconImageProvider.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// Depth first: a child's whole subtree is searched before its next sibling, and the first match
// wins if names repeat. The root itself is not compared.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

void complain(const QString &shot, const QString &what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(shot), qPrintable(what));
}

void printWarnings(QQmlEngine &engine, const QString &shot)
{
    // Connected before any QML is loaded, so that load-time warnings are printed too. They do not
    // make the shot fail. The lambda keeps its own copy of the name.
    QObject::connect(&engine, &QQmlEngine::warnings, &engine,
                     [shot](const QList<QQmlError> &warnings) {
                         for (const QQmlError &warning : warnings)
                             complain(shot, warning.toString());
                     });
}

bool waitExposed(QQuickWindow &window)
{
    const QDeadlineTimer deadline(5000);
    while (!window.isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks the window again instead of the deadline, since it may be exposed in the last round of
    // events.
    return window.isExposed();
}

// Shows the window, runs the setup, lets it settle and writes what the window shows.
bool photograph(const Shot &shot, QQuickWindow &window, const QString &folder)
{
    window.show();
    if (!waitExposed(window)) {
        complain(shot.name, QStringLiteral("the window was never exposed"));
        return false;
    }
    ShotWindow::settle(50);
    // The setup is optional; one that returns false ends the shot before a file is written.
    if (shot.setup && !shot.setup(ShotWindow(window))) {
        complain(shot.name, QStringLiteral("its setup failed"));
        return false;
    }
    // Long enough for loaders and short transitions; springs and spinners are caught mid-way.
    ShotWindow::settle(150);
    const QString file = QDir(folder).filePath(shot.name + u".png");
    if (!window.grabWindow().save(file, "PNG")) {
        complain(shot.name, QStringLiteral("cannot write ") + file);
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

bool renderFrame(const Shot &shot, AppContext &context, const QString &folder)
{
    AppConfiguration config;
    if (!AppConfiguration::build(config)) {
        complain(shot.name, QStringLiteral("no application configuration"));
        return false;
    }
    QQmlApplicationEngine engine;
    printWarnings(engine, shot.name);
    registerIconProvider(engine);
    // Has to come before the window is opened, because its QML may use the context as soon as it
    // loads.
    context.exposeTo(engine);
    QString error;
    QQuickWindow *window = openMainWindow(engine, config, &error);
    if (!window) {
        complain(shot.name, error);
        return false;
    }
    window->resize(shot.windowSize);
    return photograph(shot, *window, folder);
}

bool renderScene(const Shot &shot, AppContext &context, const QString &folder)
{
    QQmlEngine engine;
    printWarnings(engine, shot.name);
    engine.addImportPath(QStringLiteral("qrc:/"));
    registerIconProvider(engine);
    context.exposeTo(engine);
    // The scene is pasted in as the body of the Rectangle, so it may hold properties as well as
    // child items. The Rectangle stays 430 × 920 even if sized() gives the window another size.
    const QByteArray qml = "import QtQuick\nimport Aurelo\n"
                           "Rectangle {\n    width: 430; height: 920; color: Theme.colors.bg\n" +
                           shot.scene + "\n}\n";
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/shots/") + shot.name + u".qml"));
    std::unique_ptr<QObject> object(component.create());
    auto *root = qobject_cast<QQuickItem *>(object.get());
    // Also null when the QML does not compile, as create() then returns no object; errorString()
    // tells why.
    if (!root) {
        complain(shot.name, component.errorString());
        return false;
    }
    QQuickWindow window;
    window.resize(shot.windowSize);
    // Sets the visual parent alone; the unique_ptr still owns the item.
    root->setParentItem(window.contentItem());
    const bool done = photograph(shot, window, folder);
    // Takes the item out of the window on success and failure alike. Locals go in reverse order:
    // the window first, then the item, and the engine last.
    root->setParentItem(nullptr);
    return done;
}

} // namespace

// Like the modifiers below, takes a shot by value and returns it changed, so calls can be nested:
// sized(onDay(shot, now), size).
Shot withData(Shot shot, Shot::Data data)
{
    shot.data = std::move(data);
    return shot;
}

Shot onDay(Shot shot, const char *now)
{
    shot.now = QString::fromLatin1(now);
    return shot;
}

Shot signedIn(Shot shot, Shot::Script script)
{
    shot.signedIn = true;
    shot.script = std::move(script);
    return shot;
}

Shot sized(Shot shot, QSize windowSize)
{
    shot.windowSize = windowSize;
    return shot;
}

Shot withFailingWrites(Shot shot, const char *reason)
{
    shot.writeFailure = QString::fromUtf8(reason);
    return shot;
}

QQuickItem *ShotWindow::item(const QString &objectName) const
{
    return findItem(m_window.contentItem(), objectName);
}

// Looks among the visual items first, then at the window itself, then in its QObject tree, which
// also reaches objects that are not items.
QObject *ShotWindow::object(const QString &objectName) const
{
    if (QQuickItem *found = item(objectName))
        return found;
    if (m_window.objectName() == objectName)
        return &m_window;
    return m_window.findChild<QObject *>(objectName);
}

// True means that the click was sent, not that the target took it: it goes to whatever lies at the
// target's centre. A missing or hidden item gives false.
bool ShotWindow::click(const QString &objectName) const
{
    QQuickItem *target = item(objectName);
    if (!target || !target->isVisible())
        return false;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    // Through the window system's queue, as a real click arrives.
    QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    return true;
}

// Runs an event loop for the full time instead of sleeping, so timers, loaders and animations go
// on meanwhile.
void ShotWindow::settle(int msecs)
{
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, &QEventLoop::quit);
    loop.exec();
}

Shot frameShot(const char *name, Shot::Setup setup)
{
    // The values are matched to Shot's fields by position, so a change in their order must be
    // followed here and in sceneShot(). The empty second one is the scene, which sends the shot to
    // renderFrame().
    return {QString::fromUtf8(name), {}, std::move(setup), {}, false, {}, {}, {430, 920}};
}

Shot sceneShot(const char *name, const QByteArray &body, Shot::Setup setup)
{
    return {QString::fromUtf8(name), body, std::move(setup), {}, false, {}, {}, {430, 920}};
}

// A sceneShot() with an empty body therefore shows the main window, not an empty background.
bool renderShot(const Shot &shot, AppContext &context, const QString &folder)
{
    return shot.scene.isEmpty() ? renderFrame(shot, context, folder)
                                : renderScene(shot, context, folder);
}
