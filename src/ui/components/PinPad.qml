pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The PIN pad: the step's title, one dot per digit typed, the hint, error or countdown, and a
// 3 × 4 pad of digits, erase and confirm. The keyboard works too: digits, Backspace and Enter, and
// the arrows move between the keys.
// Where a PIN is asked for, "忘记 PIN？" explains what can be done without it.
FocusScope {
    id: root
    objectName: "pinPad"

    property alias pinLock: pad.pinLock
    property alias purpose: pad.purpose
    readonly property PinPadModel model: pad
    // The keys' face, set apart from what the pad lies on.
    property color keyColor: Theme.colors.surface

    // The purpose is done.
    signal finished

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    PinPadModel {
        id: pad
        onFinished: root.finished()
    }

    Keys.onPressed: event => {
        if (event.key >= Qt.Key_0 && event.key <= Qt.Key_9)
            pad.press(event.key - Qt.Key_0);
        else if (event.key === Qt.Key_Backspace)
            pad.erase();
        else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            pad.submit();
        else
            return;
        event.accepted = true;
    }

    Column {
        id: column
        spacing: Theme.spacing.md

        AppText {
            objectName: "pinPadTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: pad.title
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            font.weight: Font.Bold
        }
        Row {
            objectName: "pinPadDots"
            anchors.horizontalCenter: parent.horizontalCenter
            height: 20
            spacing: Theme.spacing.md
            Accessible.role: Accessible.StaticText
            Accessible.name: pad.title

            Repeater {
                model: Math.max(pad.minLength, pad.length)

                delegate: Rectangle {
                    required property int index

                    anchors.verticalCenter: parent.verticalCenter
                    width: 12
                    height: 12
                    radius: 6
                    color: index < pad.length ? Theme.colors.brand : "transparent"
                    border.width: index < pad.length ? 0 : 2
                    border.color: Theme.colors.line
                }
            }
        }
        AppText {
            objectName: "pinPadMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: grid.width + 2 * Theme.spacing.xl
            // Keeps its line while empty, so the pad does not jump.
            height: Math.max(implicitHeight, font.pixelSize * 1.5)
            horizontalAlignment: Text.AlignHCenter
            text: pad.message
            color: pad.warning ? Theme.colors.danger : Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
            Accessible.role: Accessible.StaticText
            Accessible.name: pad.message
        }
        Grid {
            id: grid
            anchors.horizontalCenter: parent.horizontalCenter
            columns: 3
            spacing: Theme.spacing.lg

            Repeater {
                id: keys
                model: [
                    { key: "1", name: "1" }, { key: "2", name: "2" }, { key: "3", name: "3" },
                    { key: "4", name: "4" }, { key: "5", name: "5" }, { key: "6", name: "6" },
                    { key: "7", name: "7" }, { key: "8", name: "8" }, { key: "9", name: "9" },
                    { key: "erase", name: pad.eraseLabel }, { key: "0", name: "0" },
                    { key: "submit", name: pad.submitLabel }
                ]

                delegate: AbstractButton {
                    id: keyButton

                    required property int index
                    required property var modelData
                    readonly property bool isSubmit: keyButton.modelData.key === "submit"
                    readonly property bool isErase: keyButton.modelData.key === "erase"

                    objectName: "pinKey-" + keyButton.modelData.key
                    width: 64
                    height: 64
                    focusPolicy: Qt.TabFocus
                    enabled: keyButton.isSubmit ? pad.canSubmit : pad.acceptsDigits
                    Accessible.role: Accessible.Button
                    Accessible.name: keyButton.modelData.name
                    // The control's own press action does not click it on Qt 6.4.
                    Accessible.onPressAction: {
                        if (keyButton.enabled)
                            keyButton.clicked();
                    }
                    // The arrows move between the keys as they lie.
                    Keys.onPressed: event => {
                        const usable = [];
                        for (let i = 0; i < keys.count; ++i)
                            usable.push(keys.itemAt(i).enabled);
                        const to = GridMove.targetAmong(keyButton.index, event.key, usable,
                                                        grid.columns);
                        if (to >= 0)
                            keys.itemAt(to).forceActiveFocus(Qt.TabFocusReason);
                        event.accepted = to >= 0;
                    }
                    onClicked: {
                        if (keyButton.isSubmit)
                            pad.submit();
                        else if (keyButton.isErase)
                            pad.erase();
                        else
                            pad.press(Number(keyButton.modelData.key));
                    }

                    background: Rectangle {
                        radius: Theme.radius.pill
                        color: keyButton.isSubmit ? Theme.colors.brand
                             : keyButton.down ? Theme.colors.surfaceWarm : root.keyColor
                        opacity: keyButton.enabled ? (keyButton.isSubmit && keyButton.down ? 0.85 : 1)
                                                   : 0.45
                        border.width: keyButton.visualFocus ? 2 : 1
                        border.color: keyButton.visualFocus ? Theme.colors.ink : Theme.colors.line
                    }
                    contentItem: Item {
                        AppText {
                            visible: !keyButton.isErase && !keyButton.isSubmit
                            anchors.centerIn: parent
                            text: keyButton.modelData.name
                            color: Theme.colors.text
                            font.pixelSize: Theme.fontSize.title
                            font.weight: Font.DemiBold
                        }
                        Icon {
                            visible: keyButton.isErase || keyButton.isSubmit
                            anchors.centerIn: parent
                            name: keyButton.isErase ? "backspace-outline" : "checkmark"
                            color: keyButton.isSubmit ? Theme.colors.surface : Theme.colors.text
                            size: 24
                        }
                    }
                }
            }
        }
        AbstractButton {
            id: forgot
            objectName: "pinPadForgot"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: pad.purpose !== PinPadModel.Create
            topPadding: Theme.spacing.sm
            bottomPadding: Theme.spacing.sm
            leftPadding: Theme.spacing.md
            rightPadding: Theme.spacing.md
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Link
            Accessible.name: pad.forgotLabel
            Accessible.onPressAction: forgot.clicked()
            onClicked: pad.explainForgotten()

            background: Rectangle {
                radius: Theme.radius.pill
                color: "transparent"
                border.width: forgot.visualFocus ? 2 : 0
                border.color: Theme.colors.ink
            }
            contentItem: AppText {
                text: pad.forgotLabel
                color: Theme.colors.brand
                font.pixelSize: Theme.fontSize.caption
                font.weight: Font.Bold
            }
        }
    }

    AppDialog {
        id: forgotDialog
        objectName: "pinForgotDialog"
        title: pad.dialogs.title
        message: pad.dialogs.message
        buttons: pad.dialogs.buttons
        onChosen: index => pad.dialogs.choose(index)
        onClosed: root.forceActiveFocus()
    }

    Connections {
        target: pad.dialogs
        function onRequested() {
            forgotDialog.open();
        }
    }
}
