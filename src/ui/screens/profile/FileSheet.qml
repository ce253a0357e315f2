pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The program's own file sheet: the folder with its subfolders (and, to import, its .json and
// .csv files), a "上一级" row, and to save a file name and the format. Enter confirms.
ProfileSheet {
    id: sheet
    objectName: "fileSheet"

    required property FileSheetModel model

    shown: sheet.model.open
    onDismissed: sheet.model.cancel()
    onOpened: {
        if (sheet.model.saving) {
            nameField.forceActiveFocus();
            nameField.select(0, Math.max(0, nameField.text.lastIndexOf(".")));
        } else {
            body.forceActiveFocus();
        }
    }

    contentItem: Column {
        id: body
        spacing: Theme.spacing.md
        focus: true
        Keys.onReturnPressed: sheet.model.confirm()
        Keys.onEnterPressed: sheet.model.confirm()

        AppText {
            objectName: "fileSheetTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: sheet.model.title
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            font.weight: 700
        }

        Column {
            width: parent.width
            spacing: 2

            AppText {
                objectName: "fileSheetFolder"
                width: parent.width
                text: sheet.model.folderName
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
                font.weight: 700
                lines: 1
            }
            AppText {
                width: parent.width
                text: sheet.model.folderPath
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
                elide: Text.ElideMiddle
                wrapMode: Text.NoWrap
                lines: 1
            }
        }

        FileSheetList {
            width: parent.width
            model: sheet.model
            visibleRows: sheet.model.saving ? 4 : 6
        }

        TextField {
            id: nameField
            objectName: "fileSheetName"
            selectionColor: Theme.colors.selection
            selectedTextColor: Theme.colors.onSelection
            visible: sheet.model.saving
            width: parent.width
            text: sheet.model.fileName
            onTextChanged: sheet.model.fileName = nameField.text
            onAccepted: sheet.model.confirm()
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize.body
            color: Theme.colors.text
            leftPadding: Theme.spacing.lg
            rightPadding: Theme.spacing.lg
            topPadding: Theme.spacing.md
            bottomPadding: Theme.spacing.md
            selectByMouse: true
            Accessible.name: sheet.model.fileNameLabel

            background: Rectangle {
                color: Theme.colors.surface
                radius: Theme.radius.md
                border.width: 1
                border.color: nameField.activeFocus ? Theme.colors.brand : Theme.colors.line
            }
        }

        Row {
            visible: sheet.model.choosesFormat
            spacing: Theme.spacing.sm

            SheetChoice {
                objectName: "fileSheetJson"
                label: "JSON"
                chosen: !sheet.model.csv
                onClicked: sheet.model.csv = false
            }
            SheetChoice {
                objectName: "fileSheetCsv"
                label: "CSV"
                chosen: sheet.model.csv
                onClicked: sheet.model.csv = true
            }
        }

        AppText {
            objectName: "fileSheetNotice"
            width: parent.width
            visible: text.length > 0
            text: sheet.model.notice
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
        }

        Row {
            anchors.right: parent.right
            spacing: Theme.spacing.md

            SheetButton {
                objectName: "fileSheetCancel"
                label: sheet.model.cancelLabel
                onClicked: sheet.model.cancel()
            }
            SheetButton {
                objectName: "fileSheetConfirm"
                label: sheet.model.confirmLabel
                primary: true
                enabled: sheet.model.canConfirm
                onClicked: sheet.model.confirm()
            }
        }
    }
}
