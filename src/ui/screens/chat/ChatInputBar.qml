pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The input bar: the message field, growing with its text up to 120 and scrolling beyond, and
// the round send button. Enter sends, as the button does; Shift+Enter starts a new line.
Rectangle {
    id: bar
    objectName: "chatInputBar"

    required property ChatViewModel chat

    readonly property int fieldLimit: 120
    // The field and the button keep to a column this wide, centred in the bar.
    property real contentWidth: bar.width
    readonly property real inset: (bar.width - bar.contentWidth) / 2

    height: fieldArea.height + 2 * Theme.spacing.md + topLine.height
    color: Theme.colors.surface

    Rectangle {
        id: topLine
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: Theme.colors.line
    }

    Flickable {
        id: fieldArea
        objectName: "chatFieldArea"
        anchors.left: parent.left
        anchors.right: send.left
        anchors.leftMargin: Theme.spacing.md + bar.inset
        anchors.rightMargin: Theme.spacing.sm
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacing.md
        height: Math.min(bar.fieldLimit, field.implicitHeight)
        contentWidth: width
        contentHeight: field.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        TextArea.flickable: TextArea {
            id: field
            objectName: "chatField"
            selectionColor: Theme.colors.selection
            selectedTextColor: Theme.colors.onSelection
            leftPadding: Theme.spacing.lg
            rightPadding: Theme.spacing.lg
            topPadding: Theme.spacing.md
            bottomPadding: Theme.spacing.md
            text: bar.chat.text
            placeholderText: bar.chat.placeholder
            placeholderTextColor: Theme.colors.textMuted
            color: Theme.colors.text
            wrapMode: TextEdit.Wrap
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize.body
            Accessible.name: bar.chat.placeholder
            onTextChanged: bar.chat.text = field.text
            Keys.onPressed: event => {
                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                        && !(event.modifiers & Qt.ShiftModifier)) {
                    event.accepted = true;
                    bar.chat.send();
                }
            }

            background: Rectangle {
                radius: Theme.radius.lg
                color: Theme.colors.bg
            }
        }
    }

    Rectangle {
        id: send
        objectName: "chatSend"
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacing.md + bar.inset
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacing.md
        width: 40
        height: 40
        radius: 20
        color: bar.chat.canSend ? Theme.colors.brand : Theme.colors.brandSoft
        Accessible.role: Accessible.Button
        Accessible.name: bar.chat.sendLabel

        Icon {
            anchors.centerIn: parent
            name: "arrow-up"
            color: Theme.colors.onFill
            size: 20
        }
        MouseArea {
            objectName: "chatSendArea"
            anchors.fill: parent
            enabled: bar.chat.canSend
            onClicked: bar.chat.send()
        }
    }
}
