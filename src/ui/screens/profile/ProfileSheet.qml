pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Aurelo

// A sheet of the profile tab along the bottom of the window, over a dimmed window, following
// `shown`. Escape and a press on the dimmed area close it; however it closes, dismissed() tells
// the model (which ignores it when the sheet closed through its own buttons).
Popup {
    id: sheet

    property bool shown: false
    signal dismissed()

    parent: T.Overlay.overlay
    // Along the bottom on a phone; a centred dialog of its natural width on a wide window.
    x: parent ? (parent.width - sheet.width) / 2 : 0
    y: !parent ? 0 : WindowLayout.wide ? (parent.height - sheet.height) / 2
                                       : parent.height - sheet.height
    width: parent ? (WindowLayout.wide ? WindowLayout.sheetWidth : parent.width) : 0
    // Follows what the content needs as it grows (a preview's lines arrive after the sheet opens),
    // never taller than the window.
    height: Math.min(sheet.contentItem ? sheet.contentItem.implicitHeight + sheet.topPadding
                                         + sheet.bottomPadding : 0,
                     parent ? parent.height - Theme.spacing.xxl : 0)
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: Theme.spacing.xl
    bottomPadding: Theme.spacing.xxl

    onShownChanged: sheet.shown ? sheet.open() : sheet.close()
    onAboutToHide: sheet.dismissed()

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 300 }
    }

    T.Overlay.modal: Rectangle {
        color: Theme.colors.modalDim

        Behavior on opacity {
            NumberAnimation { duration: 300 }
        }
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: Theme.radius.xl
            color: Theme.colors.surface
        }
        // Squares the bottom corners: only the top ones are rounded.
        Rectangle {
            visible: !WindowLayout.wide
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.radius.xl
            color: Theme.colors.surface
        }
    }
}
