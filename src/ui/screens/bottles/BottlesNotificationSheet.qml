pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The sheet of notifications about the user's own bottles: a list at most 320 high that
// scrolls, then "关闭".
BottlesSheet {
    id: sheet
    objectName: "bottlesNotificationSheet"

    required property BottlesNotificationSheetModel model

    shown: sheet.model.open
    title: sheet.model.title
    closeLabel: sheet.model.closeLabel
    closeObjectName: "bottlesNotificationsClose"
    onCloseRequested: sheet.model.close()

    AppText {
        objectName: "bottlesNotificationsEmpty"
        visible: sheet.model.list.count === 0
        text: sheet.model.emptyText
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.caption
    }
    ListView {
        id: list
        objectName: "bottlesNotificationList"
        width: parent.width
        height: Math.min(list.contentHeight, 320)
        visible: sheet.model.list.count > 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: sheet.model.list

        delegate: Item {
            id: row

            required property int index
            required property bool isLike
            required property string glyph
            required property string text

            objectName: "bottlesNotification-" + row.index
            width: list.width
            height: Math.max(icon.height, label.implicitHeight) + 2 * Theme.spacing.md

            Icon {
                id: icon
                objectName: "bottlesNotificationIcon-" + row.index
                anchors.verticalCenter: parent.verticalCenter
                name: row.glyph
                color: row.isLike ? Theme.colors.liked : Theme.colors.brand
                size: 18
            }
            AppText {
                id: label
                objectName: "bottlesNotificationText-" + row.index
                anchors.left: icon.right
                anchors.leftMargin: Theme.spacing.md
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: row.text
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.colors.line
            }
        }
    }
}
