pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The rounded white panel that groups content. Whatever the caller sets (color, radius,
// padding, border, margins through anchors or Layout) replaces the card's own. Plain Qt Quick,
// so the today tab's first frame loads no controls: a single child sizes the card, and presses
// on the card stop at it rather than reaching what lies beneath.
Item {
    id: root

    property color color: Theme.colors.surface
    property real radius: Theme.radius.xl
    property color borderColor: Theme.border.color
    property real borderWidth: Theme.border.width

    property real padding: Theme.spacing.xl
    property real topPadding: root.padding
    property real bottomPadding: root.padding
    property real leftPadding: root.padding
    property real rightPadding: root.padding
    readonly property real availableWidth: Math.max(0, root.width - root.leftPadding
                                                            - root.rightPadding)
    readonly property real availableHeight: Math.max(0, root.height - root.topPadding
                                                             - root.bottomPadding)

    default property alias contentData: content.data

    implicitWidth: root.leftPadding + root.rightPadding + content.implicitWidth
    implicitHeight: root.topPadding + root.bottomPadding + content.implicitHeight

    Accessible.role: Accessible.Pane

    CardShadow {
        anchors.fill: parent
        radius: root.radius
    }
    Rectangle {
        objectName: "cardBackground"
        anchors.fill: parent
        color: root.color
        radius: root.radius
        border.color: root.borderColor
        border.width: root.borderWidth
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Item {
        id: content

        // The one child item, if there is exactly one, gives the content its size.
        readonly property Item only: content.children.length === 1 ? content.children[0] : null

        x: root.leftPadding
        y: root.topPadding
        width: root.availableWidth
        height: root.availableHeight
        implicitWidth: content.only ? content.only.implicitWidth : 0
        implicitHeight: content.only ? content.only.implicitHeight : 0
    }
}
