pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The pill-shaped main action of a screen; `clicked()` fires on release over the button.
// Disabled or loading, it turns soft and ignores presses; loading shows a busy ring instead of
// the title, whether or not it is also disabled.
AbstractButton {
    id: root

    property string title
    property bool disabled: false
    property bool loading: false
    readonly property bool active: !root.disabled && !root.loading
    // The pressed look moves the drawing, not the hit area, so a release near an edge still counts.
    readonly property real pressShift: root.down ? 2 : 0

    enabled: root.active
    opacity: root.down ? 0.95 : 1
    implicitHeight: 54
    implicitWidth: root.leftPadding + root.rightPadding + root.implicitContentWidth
    leftPadding: Theme.spacing.xl
    rightPadding: Theme.spacing.xl
    topPadding: 0
    bottomPadding: 0

    Accessible.role: Accessible.Button
    Accessible.name: root.title

    background: Item {
        transform: Translate {
            x: root.pressShift
            y: root.pressShift
        }

        CardShadow {
            anchors.fill: parent
            radius: Theme.radius.pill
        }
        Rectangle {
            objectName: "primaryButtonBackground"
            anchors.fill: parent
            radius: Theme.radius.pill
            color: root.active ? Theme.colors.brand : Theme.colors.brandSoft
        }
    }

    contentItem: Content {
        title: root.title
        loading: root.loading
        transform: Translate {
            x: root.pressShift
            y: root.pressShift
        }
    }

    // Its own component, so the ids inside do not defeat the deferred contentItem.
    component Content: Item {
        id: content

        property string title
        property bool loading

        implicitWidth: content.loading ? indicator.implicitWidth : label.implicitWidth
        implicitHeight: content.loading ? indicator.implicitHeight : label.implicitHeight

        AppText {
            id: label
            objectName: "primaryButtonTitle"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, content.width)
            visible: !content.loading
            text: content.title
            color: Theme.colors.ink
            font.pixelSize: Theme.fontSize.body
            horizontalAlignment: Text.AlignHCenter
            lines: 1
        }
        AppBusyIndicator {
            id: indicator
            objectName: "primaryButtonIndicator"
            anchors.centerIn: parent
            visible: content.loading
            color: Theme.colors.ink
        }
    }
}
