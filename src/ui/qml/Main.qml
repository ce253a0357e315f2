pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Aurelo

// The one window. Its title and sizes come from the start-up configuration, which also shows it.
Window {
    id: window
    objectName: "mainWindow"
    visible: false
    color: Theme.colors.bg

    Router {
        id: router
        objectName: "router"
    }

    AppFrame {
        anchors.fill: parent
        router: router
    }
}
