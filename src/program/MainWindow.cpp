/*
 * Loads the main QML file from the resources and shows its root object as a window with the
 * configured title, icon and sizes. The import path is added before the load, and engine warnings
 * are gathered during it to explain a failure.
 */
#include "MainWindow.h"

#include "AppConfiguration.h"

#include <QIcon>
#include <QPixmap>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

void prepareMainWindowImports(QQmlEngine &engine)
{
    // The module lives in the resources at :/Aurelo, so its QML types resolve from "qrc:/".
    engine.addImportPath(QStringLiteral("qrc:/"));
}

QQuickWindow *openMainWindow(QQmlApplicationEngine &engine, const AppConfiguration &config,
                             QString *error)
{
    QStringList warnings;
    const auto connection = QObject::connect(
        &engine, &QQmlApplicationEngine::warnings, &engine, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &warning : list)
                warnings.append(warning.toString());
        });
    prepareMainWindowImports(engine);
    engine.load(QUrl(QStringLiteral("qrc:/Aurelo/app/Main.qml")));
    // The lambda refers to the local list, so it must be disconnected before this function
    // returns.
    QObject::disconnect(connection);

    auto *window = engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    // Also null when the root object is not a QQuickWindow; that may leave no warning, hence the
    // fixed text.
    if (!window) {
        if (error)
            *error = warnings.isEmpty() ? QStringLiteral("the main window could not be created")
                                        : warnings.join(u'\n');
        return nullptr;
    }
    window->setTitle(config.windowTitle);
    window->setIcon(QIcon(QPixmap::fromImage(config.windowIcon)));
    window->setMinimumSize(config.minimumWindowSize);
    window->resize(config.windowSize);
    window->show();
    return window;
}
