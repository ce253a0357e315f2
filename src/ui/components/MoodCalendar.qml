pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// A month grid, weeks from Sunday: the weekday letters over one tile per day, coloured by the
// day's score, days to come as outlines and today ringed. It draws the cells it is given
// (AnalysisMonthSectionModel.cells) and takes no input.
Column {
    id: root

    property var cells: []
    property var weekdays: []
    readonly property real cellSize: root.width / 7

    spacing: 6

    Row {
        Repeater {
            model: root.weekdays

            delegate: AppText {
                required property string modelData

                width: root.cellSize
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
            }
        }
    }

    Grid {
        columns: 7

        Repeater {
            model: root.cells

            delegate: Item {
                id: cell

                required property int index
                required property var modelData

                width: root.cellSize
                height: root.cellSize

                // A blank keeps its place and draws nothing.
                Rectangle {
                    objectName: "calendarTile-" + cell.index
                    anchors.fill: parent
                    anchors.margins: 3
                    radius: 8
                    visible: !cell.modelData.blank
                    color: cell.modelData.fill ?? "transparent"
                    border.width: cell.modelData.today ? 2 : 1
                    border.color: cell.modelData.border ?? "transparent"

                    AppText {
                        anchors.centerIn: parent
                        text: cell.modelData.day ?? ""
                        color: cell.modelData.ink ?? Theme.colors.textMuted
                        font.pixelSize: 11
                        font.weight: 600
                    }
                }
            }
        }
    }
}
