pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// One day, `topSpace` under what stands above it: its score on a disc in the score's colour,
// beside the date and the note, if any. `row` is a day row of the view-models: score, color,
// date and note.
Item {
    id: root

    property var row: ({})
    property real discSize: 36
    property int scoreSize: Theme.fontSize.body
    property int noteLines: 2
    property real topSpace: Theme.spacing.md
    readonly property real contentHeight: Math.max(root.discSize, texts.implicitHeight)

    implicitHeight: root.topSpace + root.contentHeight

    Rectangle {
        y: root.topSpace + (root.contentHeight - height) / 2
        width: root.discSize
        height: root.discSize
        radius: root.discSize / 2
        color: root.row.score > 0 ? root.row.color : Theme.colors.line

        AppText {
            objectName: "dayRowScore"
            anchors.centerIn: parent
            text: root.row.score > 0 ? root.row.score : ""
            color: Theme.colors.onFill
            font.pixelSize: root.scoreSize
            font.weight: 800
        }
    }
    Column {
        id: texts
        x: root.discSize + Theme.spacing.md
        y: root.topSpace + (root.contentHeight - implicitHeight) / 2
        width: root.width - x
        spacing: 2

        AppText {
            objectName: "dayRowDate"
            width: parent.width
            text: root.row.date ?? ""
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
        }
        AppText {
            objectName: "dayRowNote"
            width: parent.width
            visible: text !== ""
            text: root.row.note ?? ""
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.body
            lines: root.noteLines
        }
    }
}
