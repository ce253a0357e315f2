pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Aurelo

// The PIN sheet along the bottom of the window, over a dimmed window, following the sheet
// model's `open`. The pad starts afresh each time it opens; Escape and a press on the dimmed area leave it
// with nothing changed.
Popup {
    id: sheet
    objectName: "pinSheet"

    required property PinSheetModel model

    parent: T.Overlay.overlay
    // Along the bottom on a phone; a centred dialog of its natural width on a wide window.
    x: parent ? (parent.width - sheet.width) / 2 : 0
    y: !parent ? 0 : WindowLayout.wide ? (parent.height - sheet.height) / 2
                                       : parent.height - sheet.height
    width: parent ? (WindowLayout.wide ? WindowLayout.sheetWidth : parent.width) : 0
    // The forgotten-PIN link comes and goes with the purpose; the sheet grows with it.
    height: sheet.implicitHeight
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: Theme.spacing.xl
    bottomPadding: Theme.spacing.xxl

    onAboutToHide: sheet.model.close()
    // Every opening starts on a pad with no digits.
    onAboutToShow: pinPad.model.restart()
    onOpened: pinPad.forceActiveFocus()

    Connections {
        target: sheet.model
        function onChanged() {
            if (sheet.model.open)
                sheet.open();
            else
                sheet.close();
        }
    }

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

    contentItem: Item {
        implicitHeight: pinPad.implicitHeight
        implicitWidth: pinPad.implicitWidth

        PinPad {
            id: pinPad
            objectName: "profilePinPad"
            anchors.horizontalCenter: parent.horizontalCenter
            pinLock: sheet.model.pinLock
            purpose: sheet.model.purpose
            focus: true
            keyColor: Theme.colors.bg
            onFinished: sheet.model.close()
        }
    }
}
