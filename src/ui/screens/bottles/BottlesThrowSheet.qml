pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The sheet for throwing a bottle: the text, its counter, "扔出去" and "取消".
BottlesSheet {
    id: sheet
    objectName: "bottlesThrowSheet"

    required property BottlesThrowSheetModel model

    shown: sheet.model.open
    title: sheet.model.title
    closeLabel: sheet.model.cancelLabel
    closeObjectName: "bottlesThrowCancel"
    onCloseRequested: sheet.model.close()
    onOpened: field.forceActiveFocus()

    TextArea {
        id: field
        objectName: "bottlesThrowField"
        width: parent.width
        height: Math.max(120, field.implicitHeight)
        padding: Theme.spacing.md
        verticalAlignment: TextEdit.AlignTop
        wrapMode: TextEdit.Wrap
        placeholderText: sheet.model.placeholder
        placeholderTextColor: Theme.colors.textMuted
        color: Theme.colors.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize.body
        // The model keeps at most 280 characters; the cut flows back through the binding.
        text: sheet.model.text
        onTextChanged: {
            if (field.text !== sheet.model.text)
                sheet.model.text = field.text;
        }
        Accessible.name: sheet.model.placeholder

        background: Rectangle {
            color: Theme.colors.surface
            radius: Theme.radius.md
            border.width: 1
            border.color: Theme.colors.line
        }
    }
    AppText {
        objectName: "bottlesThrowCounter"
        width: parent.width
        topPadding: Theme.spacing.sm
        bottomPadding: Theme.spacing.sm
        horizontalAlignment: Text.AlignRight
        text: sheet.model.counterText
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.caption
    }
    PrimaryButton {
        objectName: "bottlesThrowSubmit"
        width: parent.width
        title: sheet.model.throwLabel
        loading: sheet.model.throwing
        onClicked: sheet.model.submit()
    }
}
