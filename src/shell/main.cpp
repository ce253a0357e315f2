/*
 * Takes the data folder's lock, builds the storage and context on it, then loads the QML window
 * and runs the event loop.
 */
#include "journal/FileStorage.h"
#include "shell/AppContext.h"
#include "shell/Clock.h"
#include "shell/DataFolderLock.h"
#include "shell/RandomSource.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickStyle>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(AureloPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Aurelo"));
    QGuiApplication::setApplicationVersion(QStringLiteral(AURELO_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(AURELO_APP_ID));

    // The folder's path contains the application name, so the name must be set first.
    const QString folder = FileStorage::defaultFolder();
    DataFolderLock lock(folder);
    if (!lock.acquire()) {
        std::fputs("Aurelo is already running with this data folder.\n", stderr);
        return 0;
    }

    // Needs the lock held: the constructor deletes temporary files, which could belong to another
    // process's save.
    FileStorage storage(folder, Clock::system());
    AppContext context(storage, Clock::system(), RandomSource::system());

    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQmlApplicationEngine engine;
    // Queued because load() runs before exec(), when exit() would have no event loop to end.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(101); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Aurelo/qml/Main.qml")));
    return QGuiApplication::exec();
}
