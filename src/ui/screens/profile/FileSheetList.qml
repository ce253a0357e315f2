pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The file sheet's box of rows: "上一级" at the top, under it the subfolders and (to import) the
// files, scrolling inside the box. "上一级" is no list header: a bound header component cannot be
// built by the list.
Rectangle {
    id: box

    required property FileSheetModel model
    property int visibleRows: 4

    height: box.visibleRows * 44 + 2
    radius: Theme.radius.md
    color: Theme.colors.bg
    border.width: 1
    border.color: Theme.colors.line
    clip: true

    FileSheetRow {
        id: up
        objectName: "fileSheetUp"
        x: 1
        y: 1
        width: parent.width - 2
        visible: box.model.canGoUp
        height: box.model.canGoUp ? implicitHeight : 0
        // Above the rows, which scroll away under it.
        z: 1
        glyph: "chevron-back"
        label: box.model.upLabel
        onClicked: box.model.goUp()
    }

    ListView {
        id: list
        objectName: "fileSheetList"
        anchors.fill: parent
        anchors.topMargin: 1 + up.height
        anchors.leftMargin: 1
        anchors.rightMargin: 1
        anchors.bottomMargin: 1
        // Rows scrolled out of the box neither draw nor take presses there.
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: box.model.entries

        delegate: FileSheetRow {
            required property var modelData

            objectName: "fileSheetEntry-" + modelData.name
            width: list.width
            glyph: modelData.folder ? "chevron-forward" : "document-text-outline"
            glyphAtEnd: modelData.folder
            label: modelData.name
            chosen: !modelData.folder && modelData.name === box.model.fileName
            onClicked: box.model.activateEntry(modelData.name, modelData.folder)
        }
    }

    AppText {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: up.height / 2
        visible: list.count === 0
        text: box.model.emptyText
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.caption
    }
}
