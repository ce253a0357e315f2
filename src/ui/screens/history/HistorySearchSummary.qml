pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// What the search found: how many days and their mean, and that mean over time as small bars.
Column {
    id: root

    required property HistorySearch search

    spacing: Theme.spacing.sm

    AppText {
        objectName: "historySearchSummary"
        width: parent.width
        text: root.search.summary
        color: Theme.colors.text
        font.pixelSize: Theme.fontSize.body
        font.weight: 600
    }

    Column {
        objectName: "historySearchChart"
        visible: root.search.count > 0
        width: parent.width
        spacing: Theme.spacing.xs

        AppText {
            text: root.search.chartCaption
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
        }
        Item {
            width: parent.width
            height: 44
            Accessible.ignored: true

            Row {
                id: bars
                anchors.fill: parent

                Repeater {
                    model: root.search.bars

                    delegate: Item {
                        id: column

                        required property int index
                        required property var modelData

                        width: bars.width / Math.max(1, root.search.bars.length)
                        height: bars.height

                        Rectangle {
                            objectName: "historySearchBar-" + column.index
                            visible: column.modelData.hasValue
                            anchors.bottom: parent.bottom
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.max(1, Math.min(14, parent.width - 2))
                            height: Math.max(3, column.modelData.fill * bars.height)
                            radius: Math.min(3, width / 2)
                            color: column.modelData.color
                        }
                    }
                }
            }
            Rectangle {
                anchors.top: parent.bottom
                width: parent.width
                height: 1
                color: Theme.colors.line
            }
        }
        Item {
            width: parent.width
            height: fromText.height

            AppText {
                id: fromText
                text: root.search.chartFrom
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
            }
            AppText {
                anchors.right: parent.right
                text: root.search.chartTo
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
            }
        }
    }
}
