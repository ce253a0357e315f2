#pragma once

#include <QString>

class QQmlApplicationEngine;
class QQmlEngine;
class QQuickWindow;
struct AppConfiguration;

// Lets the engine find the program's QML module; openMainWindow() does it too.
void prepareMainWindowImports(QQmlEngine &engine);

// Loads the window's QML and shows it as the configuration says. Nothing, with `error` set to
// what the engine reported, when it could not be created.
QQuickWindow *openMainWindow(QQmlApplicationEngine &engine, const AppConfiguration &config,
                             QString *error);
