pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The year's highest or lowest days: a header with their number, the newest few as day rows, or
// a message when there are none.
Card {
    id: root

    property string icon
    property color iconColor
    property string title
    property var rows: []
    property string emptyText

    Column {
        width: parent.width

        Row {
            spacing: 6

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: root.icon
                color: root.iconColor
                size: 16
            }
            AppText {
                objectName: root.objectName + "Title"
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
                font.weight: 700
            }
        }
        Repeater {
            model: root.rows

            delegate: AnalysisDayRow {
                required property int index
                required property var modelData

                objectName: root.objectName + "Row-" + index
                width: parent.width
                row: modelData
            }
        }
        AppText {
            objectName: root.objectName + "Empty"
            width: parent.width
            visible: root.rows.length === 0
            topPadding: Theme.spacing.sm
            text: root.emptyText
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
        }
    }
}
