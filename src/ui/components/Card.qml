pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The rounded white panel that groups content. Whatever the caller sets (color, radius,
// padding, border, margins through anchors or Layout) replaces the card's own.
Pane {
    id: root

    property color color: Theme.colors.surface
    property real radius: Theme.radius.xl
    property color borderColor: Theme.border.color
    property real borderWidth: Theme.border.width

    padding: Theme.spacing.xl

    background: Item {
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
    }
}
