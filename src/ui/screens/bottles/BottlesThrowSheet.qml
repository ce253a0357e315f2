pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The sheet for throwing a bottle: the text, its counter, "扔出去" and "取消"; once a bottle is held
// for review, the service's words about it and "知道了" instead.
BottlesSheet {
    id: sheet
    objectName: "bottlesThrowSheet"

    required property BottlesThrowSheetModel model
    readonly property bool held: sheet.model.result.length > 0

    shown: sheet.model.open
    title: sheet.model.title
    closeLabel: sheet.model.cancelLabel
    closeObjectName: "bottlesThrowCancel"
    closeShown: !sheet.held
    onCloseRequested: sheet.model.close()
    onOpened: field.forceActiveFocus()

    TextArea {
        id: field
        objectName: "bottlesThrowField"
        selectionColor: Theme.colors.selection
        selectedTextColor: Theme.colors.onSelection
        visible: !sheet.held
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
        visible: !sheet.held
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
        visible: !sheet.held
        width: parent.width
        title: sheet.model.throwLabel
        loading: sheet.model.throwing
        onClicked: sheet.model.submit()
    }
    Rectangle {
        visible: sheet.held
        width: parent.width
        height: result.implicitHeight + 2 * Theme.spacing.lg
        radius: Theme.radius.md
        color: Theme.colors.surfaceWarm

        AppText {
            id: result
            objectName: "bottlesThrowResult"
            x: Theme.spacing.lg
            y: Theme.spacing.lg
            width: parent.width - 2 * Theme.spacing.lg
            text: sheet.model.resultStyled
            textFormat: Text.StyledText
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.body
            lineHeightMode: Text.FixedHeight
            lineHeight: 24
            Accessible.role: Accessible.StaticText
            Accessible.name: sheet.model.result
        }
    }
    Item { width: 1; height: Theme.spacing.lg; visible: sheet.held }
    PrimaryButton {
        objectName: "bottlesThrowDone"
        visible: sheet.held
        width: parent.width
        title: sheet.model.doneLabel
        onClicked: sheet.model.close()
    }
}
