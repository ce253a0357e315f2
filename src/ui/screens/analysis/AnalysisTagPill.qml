pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// A tag on a fully rounded pill.
Rectangle {
    id: root

    property alias text: label.text
    property alias fontSize: label.font.pixelSize
    property real verticalPadding: 6
    property real horizontalPadding: 12

    implicitWidth: label.implicitWidth + 2 * root.horizontalPadding
    implicitHeight: label.implicitHeight + 2 * root.verticalPadding
    radius: Theme.radius.pill
    color: Theme.colors.surfaceWarm

    AppText {
        id: label
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 2 * root.horizontalPadding)
        color: Theme.colors.text
        font.pixelSize: Theme.fontSize.caption
        font.weight: 600
        lines: 1
    }
}
