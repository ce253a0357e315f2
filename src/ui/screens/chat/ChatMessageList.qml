// Not bound: the list makes its header and footer the way loaders do, which bound components forbid.
import QtQuick
import Aurelo

// The conversation, oldest first, scrolling between the title row and the input bar; the
// welcome while it is empty, and the companion typing while a reply is awaited. Rows are made as
// they scroll into view, so a long conversation costs only what is on screen.
ListView {
    id: list
    objectName: "chatList"

    required property ChatViewModel chat

    clip: true
    topMargin: Theme.spacing.lg
    bottomMargin: Theme.spacing.xl
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    model: list.chat.messages

    // Scrolls, animated, from where the list is to its end.
    function scrollToEnd() {
        const from = list.contentY;
        list.positionViewAtEnd();
        const to = list.contentY;
        list.contentY = from;
        scrolling.from = from;
        scrolling.to = to;
        scrolling.restart();
    }

    NumberAnimation {
        id: scrolling
        target: list
        property: "contentY"
        duration: 250
        easing.type: Easing.OutCubic
    }

    Connections {
        target: list.chat
        function onScrollToEndRequested() { list.scrollToEnd(); }
    }
    // The last conversation shows at its latest turn at once, before any loading.
    Component.onCompleted: Qt.callLater(list.positionViewAtEnd)

    header: Item {
        width: list.width
        height: list.chat.hasMessages ? 0 : welcome.height
        visible: !list.chat.hasMessages

        Column {
            id: welcome
            objectName: "chatWelcome"
            width: parent.width
            topPadding: Theme.spacing.xxl
            spacing: Theme.spacing.lg

            SunMascot {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 80
                mood: "happy"
            }
            AppText {
                objectName: "chatWelcomeText"
                width: parent.width
                text: list.chat.welcomeText
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.body
                lineHeightMode: Text.FixedHeight
                lineHeight: 28
            }
        }
    }

    delegate: ChatMessageRow {
        x: Theme.spacing.lg
        width: list.width - 2 * Theme.spacing.lg
    }

    footer: Item {
        x: Theme.spacing.lg
        width: list.width - 2 * Theme.spacing.lg
        height: list.chat.sending ? typing.height + Theme.spacing.md : 0
        visible: list.chat.sending

        Row {
            id: typing
            objectName: "chatTyping"
            spacing: Theme.spacing.sm

            SunMascot {
                size: 32
                mood: "calm"
            }
            ChatBubble {
                fill: Theme.colors.surface
                outlined: true
                outline: Theme.colors.line

                AppBusyIndicator {
                    color: Theme.colors.textMuted
                }
            }
        }
    }
}
