// The start-up floor: a bare Qt Quick window of the program's size with one line of Chinese in
// the program's font, quitting after its first swapped frame, which it reports as
// "first-frame-ns: N" (CLOCK_MONOTONIC) like aurelo-startup-probe, then "rss-kb: N", its resident
// memory then.
#include "ProcessMemory.h"
#include "ui/app/AppFonts.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>
#include <ctime>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    applyAppFonts();
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral(R"(
        import QtQuick
        Window {
            width: 430
            height: 920
            visible: true
            color: "#FBF7F0"
            Text {
                anchors.centerIn: parent
                text: "今天也要好好照顾自己"
                font.pixelSize: 18
            }
        })"));
    auto *window = engine.rootObjects().isEmpty()
        ? nullptr
        : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first-frame-ns: %lld\n", now.tv_sec * 1'000'000'000LL + now.tv_nsec);
        std::printf("rss-kb: %lld\n", residentKilobytes());
        std::fflush(stdout);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }, Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
