pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// One message of the conversation: the user's on the right in the brand colour; the companion's
// on the left after its avatar; a message of any other role on the left without it. The bubble
// takes at most 82% of the row, spacing.md below it.
Item {
    id: row

    required property int index
    required property string content
    required property bool fromUser
    required property bool hasAvatar

    readonly property real avatarSpace: row.hasAvatar ? 32 + Theme.spacing.sm : 0
    readonly property real textLimit: row.width * 0.82 - 2 * Theme.spacing.lg

    objectName: "chatMessage-" + row.index
    height: bubble.height + Theme.spacing.md

    SunMascot {
        objectName: "chatAvatar"
        visible: row.hasAvatar
        size: 32
        mood: "calm"
    }

    ChatBubble {
        id: bubble
        objectName: "chatBubble"
        x: row.fromUser ? row.width - width : row.avatarSpace
        fill: row.fromUser ? Theme.colors.brand : Theme.colors.surface
        outlined: !row.fromUser
        outline: Theme.colors.line
        smallCornerRight: row.fromUser

        AppText {
            objectName: "chatMessageText"
            width: Math.min(implicitWidth, row.textLimit)
            text: row.content
            color: row.fromUser ? Theme.colors.onFill : Theme.colors.text
            font.pixelSize: Theme.fontSize.body
            lineHeightMode: Text.FixedHeight
            lineHeight: 24
            wrapMode: Text.Wrap
        }
    }
}
