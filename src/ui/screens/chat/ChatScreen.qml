pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The companion chat tab. Signed out: the invitation to sign in. Signed in: the title row, the
// conversation (or the welcome while it is empty) and the input bar.
Rectangle {
    id: screen
    objectName: "chatScreen"

    required property Router router
    required property string route

    color: Theme.colors.bg

    ChatViewModel {
        id: model
        router: screen.router
    }

    ChatSignedOut {
        anchors.centerIn: parent
        width: parent.width
        visible: !model.signedIn
        model: model
    }

    Item {
        objectName: "chatConversation"
        anchors.fill: parent
        visible: model.signedIn

        // A readable column on a wide window, the input bar's strip still across the whole tab.
        readonly property real columnWidth: WindowLayout.wide
                                            ? Math.min(width, WindowLayout.readableWidth) : width

        Item {
            id: header
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.columnWidth
            height: title.implicitHeight + 2 * Theme.spacing.md

            AppText {
                id: title
                objectName: "chatTitle"
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacing.lg
                anchors.verticalCenter: parent.verticalCenter
                text: model.title
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.title
                font.weight: 800
            }
            AppText {
                objectName: "chatClear"
                anchors.right: parent.right
                anchors.rightMargin: Theme.spacing.lg
                anchors.verticalCenter: parent.verticalCenter
                visible: model.hasMessages
                text: model.clearLabel
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
                Accessible.role: Accessible.Button
                Accessible.name: model.clearLabel

                MouseArea {
                    // A finger-sized target around the short word.
                    anchors.fill: parent
                    anchors.margins: -Theme.spacing.sm
                    onClicked: model.clear()
                }
            }
        }

        ChatMessageList {
            anchors.top: header.bottom
            anchors.bottom: inputBar.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.columnWidth
            chat: model
        }

        ChatInputBar {
            id: inputBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            contentWidth: parent.columnWidth
            chat: model
        }
    }
}
