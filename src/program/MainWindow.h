#pragma once

#include <QString>

class QQmlApplicationEngine;
class QQuickWindow;
struct AppConfiguration;

// Loads the window's QML and shows it as the configuration says. Nothing, with `error` set to
// what the engine reported, when it could not be created.
QQuickWindow *openMainWindow(QQmlApplicationEngine &engine, const AppConfiguration &config,
                             QString *error);
