pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Aurelo

// The one modal dialog: a title, a message and a row of buttons, as a DialogQueue hands them
// over. Each button has a text and a role, "cancel", "destructive" or nothing. The choice is
// reported only once the dialog has closed, so whatever it starts (another dialog, leaving the
// screen) finds the window free. Escape counts as the cancel button; a dialog without one (a
// notice that must be acknowledged) ignores Escape. Tab and the arrows move between the buttons,
// Enter, Return and Space press one.
// Title and message wrap into lines of even length, never leaving a word alone on the last, and
// break between words only (WordKeeping).
//
//     AppDialog {
//         title: model.dialogs.title
//         message: model.dialogs.message
//         buttons: model.dialogs.buttons
//         onChosen: index => model.dialogs.choose(index)
//     }
Popup {
    id: dialog
    objectName: "appDialog"

    property string title
    property string message
    property var buttons: []
    readonly property int cancelIndex: dialog.buttons.findIndex(button => button.role === "cancel")

    // Fired after closing, with the index of the chosen button (the cancel button for Escape).
    signal chosen(int index)

    property int pendingIndex: -1

    // Closes the dialog as if the button at `index` had been pressed.
    function choose(index: int) {
        dialog.pendingIndex = index;
        dialog.close();
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(320, (parent ? parent.width : 320) - 2 * Theme.spacing.xl)
    modal: true
    focus: true
    closePolicy: dialog.cancelIndex >= 0 ? Popup.CloseOnEscape : Popup.NoAutoClose
    padding: Theme.spacing.xl
    topPadding: Theme.spacing.xl
    bottomPadding: Theme.spacing.lg

    onAboutToShow: dialog.pendingIndex = dialog.cancelIndex
    // Enter never destroys by default: the keyboard starts on the cancel button, or the first
    // that is not destructive.
    onOpened: {
        const safe = dialog.buttons.findIndex(button => button.role !== "destructive");
        const first = buttonRepeater.itemAt(dialog.cancelIndex >= 0 ? dialog.cancelIndex
                                                                     : Math.max(0, safe));
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason);
    }
    onClosed: {
        const index = dialog.pendingIndex;
        dialog.pendingIndex = -1;
        if (index >= 0)
            dialog.chosen(index);
    }

    T.Overlay.modal: Rectangle {
        color: Theme.colors.modalDim
    }

    background: Item {
        CardShadow {
            anchors.fill: parent
            radius: Theme.radius.xl
        }
        Rectangle {
            anchors.fill: parent
            color: Theme.colors.surface
            radius: Theme.radius.xl
        }
    }

    contentItem: Column {
        spacing: Theme.spacing.sm

        // Each text as written, for whoever reads it, over the lines shown: those keep the
        // words of the text whole (WordKeeping).
        Item {
            objectName: "appDialogTitle"
            readonly property string text: dialog.title
            property alias font: titleText.font
            property alias lineCount: titleText.lineCount
            anchors.horizontalCenter: parent.horizontalCenter
            width: BalancedWrap.width(titleText.text, titleText.font, parent.width)
            height: titleText.height
            Accessible.role: Accessible.StaticText
            Accessible.name: dialog.title

            AppText {
                id: titleText
                objectName: "appDialogTitleShown"
                width: parent.width
                text: WordKeeping.keep(dialog.title)
                Accessible.ignored: true
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.subtitle
                font.weight: 700
            }
        }
        Item {
            objectName: "appDialogMessage"
            readonly property string text: dialog.message
            property alias font: messageText.font
            property alias lineCount: messageText.lineCount
            anchors.horizontalCenter: parent.horizontalCenter
            width: BalancedWrap.width(messageText.text, messageText.font, parent.width)
            height: messageText.height
            visible: dialog.message.length > 0
            Accessible.role: Accessible.StaticText
            Accessible.name: dialog.message

            AppText {
                id: messageText
                objectName: "appDialogMessageShown"
                width: parent.width
                text: WordKeeping.keep(dialog.message)
                Accessible.ignored: true
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.body
                lineHeightMode: Text.FixedHeight
                lineHeight: 22
            }
        }
        Item { width: 1; height: Theme.spacing.sm }
        Row {
            id: buttonRow
            width: parent.width
            spacing: Theme.spacing.sm

            Repeater {
                id: buttonRepeater
                model: dialog.buttons

                delegate: AbstractButton {
                    id: button
                    // The control's own press action does not click it on Qt 6.4.
                    Accessible.onPressAction: if (button.enabled) button.clicked()

                    required property int index
                    required property var modelData
                    readonly property string role: button.modelData.role ?? ""

                    objectName: "appDialogButton-" + button.index
                    width: (buttonRow.width - (dialog.buttons.length - 1) * buttonRow.spacing)
                           / dialog.buttons.length
                    implicitHeight: 44
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: button.modelData.text
                    onClicked: dialog.choose(button.index)
                    Keys.onReturnPressed: button.clicked()
                    Keys.onEnterPressed: button.clicked()
                    Keys.onLeftPressed: button.moveFocus(-1)
                    Keys.onRightPressed: button.moveFocus(1)

                    function moveFocus(step: int) {
                        const next = buttonRepeater.itemAt(button.index + step);
                        if (next)
                            next.forceActiveFocus(Qt.TabFocusReason);
                    }

                    background: Item {
                        Rectangle {
                            anchors.fill: parent
                            radius: Theme.radius.pill
                            opacity: button.down ? 0.85 : 1
                            color: button.role === "cancel" ? Theme.colors.line
                                 : button.role === "destructive" ? Theme.colors.danger
                                 : Theme.colors.brand
                        }
                        Rectangle {
                            objectName: "appDialogFocus-" + button.index
                            visible: button.activeFocus
                            anchors.fill: parent
                            anchors.margins: -4
                            radius: Theme.radius.pill
                            color: "transparent"
                            border.width: 2
                            border.color: Theme.colors.text
                        }
                    }
                    contentItem: AppText {
                        text: button.modelData.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.NoWrap
                        color: button.role === "cancel" ? Theme.colors.text : "white"
                        font.pixelSize: Theme.fontSize.body
                        font.weight: 700
                    }
                }
            }
        }
    }
}
