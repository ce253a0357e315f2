pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The import preview's lines, and below them the choices over how the file is read, in a box
// that scrolls once they outgrow `maximumHeight`. A file of its own, so that the line component
// is not built inside the sheet's deferred content.
Rectangle {
    id: box

    required property ImportSheetModel model
    property real maximumHeight: 440

    height: Math.min(lines.height + 2 * Theme.spacing.md, box.maximumHeight)
    radius: Theme.radius.md
    color: Theme.colors.bg
    border.width: 1
    border.color: Theme.colors.line
    clip: true

    Flickable {
        anchors.fill: parent
        anchors.margins: Theme.spacing.md
        contentWidth: width
        contentHeight: lines.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: lines
            objectName: "importSheetLines"
            width: box.width - 2 * Theme.spacing.md
            spacing: Theme.spacing.sm

            AppText {
                objectName: "importSheetError"
                visible: box.model.error.length > 0
                width: lines.width
                text: box.model.error
                color: Theme.colors.danger
                font.pixelSize: Theme.fontSize.body
                wrapMode: Text.Wrap
            }
            Repeater {
                model: box.model.lines

                delegate: AppText {
                    required property string modelData
                    required property int index

                    objectName: "importSheetLine-" + index
                    width: lines.width
                    text: modelData
                    color: Theme.colors.text
                    font.pixelSize: Theme.fontSize.body
                    wrapMode: Text.Wrap
                }
            }
            ImportSheetChoices {
                width: lines.width
                model: box.model
            }
        }
    }
}
