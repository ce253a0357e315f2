#include "FirstFramePreload.h"

#include "MainWindow.h"

#include <QQmlComponent>
#include <QQmlEngine>

FirstFramePreload::FirstFramePreload(QQmlEngine &engine)
{
    prepareMainWindowImports(engine);
    // In the order the window asks for them, so the first one it waits for is done first.
    for (const char *path :
         {"app/Main.qml", "app/TabFrame.qml", "screens/today/TodayScreen.qml",
          "screens/today/TodayEmptyForm.qml", "screens/today/TodayRecordedForm.qml"}) {
        m_components.push_back(std::make_unique<QQmlComponent>(
            &engine, QUrl(QStringLiteral("qrc:/Aurelo/") + QLatin1String(path)),
            QQmlComponent::Asynchronous));
    }
}

FirstFramePreload::~FirstFramePreload() = default;
