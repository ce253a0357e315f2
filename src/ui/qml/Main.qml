pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window

Window {
    id: window
    title: "Aurelo Velto"
    width: 430
    height: 920
    minimumWidth: 360
    minimumHeight: 640
    visible: true
    color: "#FBF7F0"
}
