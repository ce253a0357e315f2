pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// Stands in for a screen that is not built yet: its title, and on stack screens a way back.
Rectangle {
    id: screen
    objectName: "placeholder-" + screen.route

    required property Router router
    required property string route
    property string title: screen.route
    property bool canGoBack: false

    color: Theme.colors.bg

    AppText {
        anchors.centerIn: parent
        text: screen.title
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.subtitle
    }

    Icon {
        objectName: "placeholderBack"
        visible: screen.canGoBack
        x: Theme.spacing.lg
        y: Theme.spacing.lg
        name: "chevron-back"
        color: Theme.colors.text
        size: 24
        Accessible.role: Accessible.Button
        Accessible.name: "返回"

        MouseArea {
            anchors.fill: parent
            anchors.margins: -10
            onClicked: screen.router.back()
        }
    }
}
