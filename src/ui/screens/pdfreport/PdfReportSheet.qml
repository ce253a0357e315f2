pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The PDF report's span and whether its notes go in, then "导出". Enter exports; Escape, "取消"
// or a press beside it changes nothing.
ProfileSheet {
    id: sheet
    objectName: "pdfReportSheet"

    required property PdfReportSheetModel model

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
            objectName: "pdfReportTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: sheet.model.title
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            font.weight: 700
        }

        AppText {
            text: sheet.model.spanLabel
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
        }
        Flow {
            width: parent.width
            spacing: Theme.spacing.sm

            Repeater {
                model: sheet.model.spans

                delegate: SheetChoice {
                    required property var modelData

                    objectName: "pdfReportSpan-" + modelData.key
                    label: modelData.label
                    chosen: sheet.model.span === modelData.key
                    onClicked: sheet.model.span = modelData.key
                }
            }
        }

        Row {
            objectName: "pdfReportDates"
            visible: sheet.model.span === "custom"
            spacing: Theme.spacing.sm

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.model.fromLabel
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
            }
            DateTimeInput {
                objectName: "pdfReportFirst"
                width: (body.width - 2 * Theme.spacing.sm - 40) / 2
                value: sheet.model.customFirst
                maximumDate: sheet.model.latestDate
                onChange: (kind, date) => { if (kind === "set") sheet.model.customFirst = date; }
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: sheet.model.toLabel
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
            }
            DateTimeInput {
                objectName: "pdfReportLast"
                width: (body.width - 2 * Theme.spacing.sm - 40) / 2
                value: sheet.model.customLast
                maximumDate: sheet.model.latestDate
                onChange: (kind, date) => { if (kind === "set") sheet.model.customLast = date; }
            }
        }

        AppText {
            objectName: "pdfReportSummary"
            width: parent.width
            text: sheet.model.summary
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.caption
        }

        CheckBox {
            id: notes
            objectName: "pdfReportNotes"
            leftPadding: 0
            checked: sheet.model.includeNotes
            onToggled: sheet.model.includeNotes = notes.checked
            text: sheet.model.notesLabel
            Accessible.name: sheet.model.notesLabel
            Accessible.description: sheet.model.notesHint
            font.pixelSize: Theme.fontSize.body

            indicator: Rectangle {
                x: notes.leftPadding
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                radius: 6
                color: notes.checked ? Theme.colors.brand : Theme.colors.surface
                border.width: notes.checked ? 0 : 1.5
                border.color: Theme.colors.line

                Icon {
                    anchors.centerIn: parent
                    visible: notes.checked
                    name: "checkmark"
                    color: Theme.colors.onFill
                    size: 14
                }
                FocusRing { shown: notes.visualFocus }
            }
            contentItem: AppText {
                leftPadding: notes.indicator.width + Theme.spacing.sm
                text: notes.text
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
                verticalAlignment: Text.AlignVCenter
            }
        }
        AppText {
            width: parent.width
            text: sheet.model.notesHint
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
        }

        Row {
            anchors.right: parent.right
            spacing: Theme.spacing.md

            SheetButton {
                objectName: "pdfReportCancel"
                label: sheet.model.cancelLabel
                onClicked: sheet.model.cancel()
            }
            SheetButton {
                objectName: "pdfReportConfirm"
                label: sheet.model.confirmLabel
                primary: true
                onClicked: sheet.model.confirm()
            }
        }
    }
}
