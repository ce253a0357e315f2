pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window

// The one window. Its title and sizes come from the start-up configuration, which also shows it.
Window {
    id: window
    objectName: "mainWindow"
    visible: false
    color: "#FBF7F0"
}
