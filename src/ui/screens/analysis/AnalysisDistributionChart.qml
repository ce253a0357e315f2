pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// Ten columns for the scores 1..10: a stub of 16 for a score nobody gave, up to 106 for the
// most frequent one. `columns`: label, fill (count / peak) and color.
Row {
    id: root

    property var columns: []
    readonly property real tallest: 16 + 90

    // At least 120, and never less than the tallest bar over its label.
    height: Math.max(120, root.tallest + Theme.spacing.xs + probe.implicitHeight)

    AppText {
        id: probe
        visible: false
        font.pixelSize: Theme.fontSize.caption
        text: "10"
    }

    Repeater {
        model: root.columns

        delegate: Item {
            id: column

            required property int index
            required property var modelData

            width: root.width / 10
            height: root.height

            AppText {
                id: label
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                text: column.modelData.label
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
            }
            Rectangle {
                objectName: "distributionBar-" + column.index
                anchors.bottom: label.top
                anchors.bottomMargin: Theme.spacing.xs
                anchors.horizontalCenter: parent.horizontalCenter
                width: 14
                height: 16 + column.modelData.fill * 90
                radius: 7
                color: column.modelData.color
            }
        }
    }
}
