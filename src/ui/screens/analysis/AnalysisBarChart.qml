pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// Equal columns of bars on a common base line, each in a 90-high track, its label below.
// `bars`: label, hasValue, fill (0..1 of the track) and color.
Row {
    id: root

    property var bars: []
    property int labelSize: Theme.fontSize.caption
    readonly property real trackHeight: 90

    Repeater {
        model: root.bars

        delegate: Column {
            id: column

            required property int index
            required property var modelData

            width: root.width / Math.max(1, root.bars.length)
            spacing: Theme.spacing.xs

            Rectangle {
                objectName: "barTrack-" + column.index
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width * 0.55
                height: root.trackHeight
                radius: 6
                color: Theme.colors.line

                Rectangle {
                    objectName: "bar-" + column.index
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: Math.max(4, column.modelData.fill * root.trackHeight)
                    radius: 6
                    visible: column.modelData.hasValue
                    color: column.modelData.color
                }
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: column.modelData.label
                color: Theme.colors.textMuted
                font.pixelSize: root.labelSize
            }
        }
    }
}
