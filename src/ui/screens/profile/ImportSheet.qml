pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// What an import would bring, line by line, the choice for days recorded here already, and
// "导入". Enter imports; Escape, "取消" or a press beside it changes nothing.
ProfileSheet {
    id: sheet
    objectName: "importSheet"

    required property ImportSheetModel model

    shown: sheet.model.open
    onDismissed: sheet.model.cancel()
    onOpened: body.forceActiveFocus()

    contentItem: Column {
        id: body
        spacing: Theme.spacing.md
        focus: true
        Keys.onReturnPressed: sheet.model.confirm()
        Keys.onEnterPressed: sheet.model.confirm()

        AppText {
            objectName: "importSheetTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: sheet.model.title
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            font.weight: 700
        }
        AppText {
            objectName: "importSheetFile"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: sheet.model.fileName
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
            elide: Text.ElideMiddle
            wrapMode: Text.NoWrap
            lines: 1
        }

        ImportSheetLines {
            width: parent.width
            model: sheet.model
        }

        Column {
            width: parent.width
            spacing: Theme.spacing.sm
            visible: sheet.model.hasConflicts

            AppText {
                text: sheet.model.choiceLabel
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
            }
            Row {
                spacing: Theme.spacing.sm

                SheetChoice {
                    objectName: "importKeepMine"
                    label: sheet.model.keepMineLabel
                    chosen: !sheet.model.takeImported
                    onClicked: sheet.model.takeImported = false
                }
                SheetChoice {
                    objectName: "importTakeImported"
                    label: sheet.model.takeImportedLabel
                    chosen: sheet.model.takeImported
                    onClicked: sheet.model.takeImported = true
                }
            }
            AppText {
                objectName: "importReplacedNotes"
                visible: text.length > 0
                width: parent.width
                text: sheet.model.replacedNotes
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
                wrapMode: Text.Wrap
            }
        }

        Row {
            anchors.right: parent.right
            spacing: Theme.spacing.md

            SheetButton {
                objectName: "importCancel"
                label: sheet.model.cancelLabel
                onClicked: sheet.model.cancel()
            }
            SheetButton {
                objectName: "importConfirm"
                label: sheet.model.confirmLabel
                primary: true
                enabled: sheet.model.canConfirm
                onClicked: sheet.model.confirm()
            }
        }
    }
}
