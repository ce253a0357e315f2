pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Aurelo

// The reminder-time sheet along the bottom of the window, over a dimmed window. It follows the
// view-model's timeSheetOpen; Escape and a press on the dimmed area close it without a change,
// presses on the sheet itself outside its controls do nothing. Fades in and out over 300 ms. The
// time's picker opens inside the sheet, under its field.
Popup {
    id: sheet
    objectName: "reminderTimeSheet"

    required property ProfileViewModel profile

    function follow() {
        if (sheet.profile.timeSheetOpen)
            sheet.open();
        else
            sheet.close();
    }

    parent: T.Overlay.overlay
    // Along the bottom on a phone; a centred dialog of its natural width on a wide window.
    x: parent ? (parent.width - sheet.width) / 2 : 0
    y: !parent ? 0 : WindowLayout.wide ? (parent.height - sheet.height) / 2
                                       : parent.height - sheet.height
    width: parent ? (WindowLayout.wide ? WindowLayout.sheetWidth : parent.width) : 0
    // Follows its content while open too, as the time's picker opens in it.
    height: sheet.implicitHeight
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: Theme.spacing.xl
    bottomPadding: Theme.spacing.xxl

    // However it closes, the view-model hears of it; after "完成" it is closed already.
    onAboutToHide: sheet.profile.dismissTimeSheet()

    Connections {
        target: sheet.profile
        function onTimeSheetChanged() {
            sheet.follow();
        }
    }

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300 }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 300 }
    }

    // The popup writes the dimmer's opacity on opening and closing; the behaviour fades it.
    T.Overlay.modal: Rectangle {
        objectName: "reminderTimeDim"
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

    contentItem: Column {
        AppText {
            objectName: "reminderTimeTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: sheet.profile.timeSheetTitle
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            font.weight: 700
        }
        Item { width: 1; height: Theme.spacing.md }
        DateTimeInput {
            id: timeInput
            objectName: "reminderTimeInput"
            anchors.horizontalCenter: parent.horizontalCenter
            mode: "time"
            value: sheet.profile.chosenTime
            // The picker opens under the field, and the sheet grows to hold it.
            opensBelow: true
            onChange: (kind, date) => sheet.profile.chooseTime(kind, date)
        }
        Item { width: 1; height: Theme.spacing.md + timeInput.pickerRoom }
        AbstractButton {
            id: done
            // The control's own press action does not click it on Qt 6.4.
            Accessible.onPressAction: if (done.enabled) done.clicked()
            objectName: "reminderTimeDone"
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: Theme.spacing.md
            bottomPadding: Theme.spacing.md
            leftPadding: Theme.spacing.xxl
            rightPadding: Theme.spacing.xxl
            Accessible.role: Accessible.Button
            Accessible.name: sheet.profile.timeSheetDone
            onClicked: sheet.profile.confirmTimeSheet()

            background: Rectangle {
                radius: Theme.radius.pill
                color: Theme.colors.brand
                opacity: done.down ? 0.85 : 1
            }
            contentItem: AppText {
                text: sheet.profile.timeSheetDone
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.pixelSize: Theme.fontSize.body
                font.weight: 700
            }
        }
    }
}
