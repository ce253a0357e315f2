pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The comments of the bottle on show, the field to write one, and between them the service's
// notice about a comment of the user's that waits for review.
Card {
    id: panel
    objectName: "bottleCommentPanel"

    required property BottlesCommentPanelModel model

    Column {
        width: parent.width

        AppText {
            text: panel.model.title
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.body
            font.weight: 700
        }
        AppText {
            objectName: "bottleCommentsEmpty"
            visible: panel.model.list.count === 0
            topPadding: Theme.spacing.md
            text: panel.model.emptyText
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
        }
        Repeater {
            model: panel.model.list

            delegate: Item {
                id: row

                required property int index
                required property string content

                objectName: "bottleComment-" + row.index
                width: parent.width
                height: label.implicitHeight + 2 * Theme.spacing.md + 1

                AppText {
                    id: label
                    objectName: "bottleCommentText-" + row.index
                    y: Theme.spacing.md
                    width: parent.width
                    text: row.content
                    color: Theme.colors.text
                    font.pixelSize: Theme.fontSize.body
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: Theme.colors.line
                }
            }
        }
        Item { width: 1; height: Theme.spacing.md }
        Rectangle {
            visible: panel.model.notice.length > 0
            width: parent.width
            height: notice.implicitHeight + 2 * Theme.spacing.md
            radius: Theme.radius.md
            color: Theme.colors.surfaceWarm

            AppText {
                id: notice
                objectName: "bottleCommentNotice"
                x: Theme.spacing.md
                y: Theme.spacing.md
                width: parent.width - 2 * Theme.spacing.md
                text: panel.model.noticeStyled
                textFormat: Text.StyledText
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.caption
                lineHeightMode: Text.FixedHeight
                lineHeight: 20
                Accessible.role: Accessible.StaticText
                Accessible.name: panel.model.notice
            }
        }
        Item {
            visible: panel.model.notice.length > 0
            width: 1
            height: Theme.spacing.md
        }
        Row {
            width: parent.width
            spacing: Theme.spacing.sm

            TextField {
                id: field
                objectName: "bottleCommentField"
                selectionColor: Theme.colors.selection
                selectedTextColor: Theme.colors.onSelection
                width: parent.width - send.width - parent.spacing
                leftPadding: Theme.spacing.md
                rightPadding: Theme.spacing.md
                placeholderText: panel.model.placeholder
                placeholderTextColor: Theme.colors.textMuted
                color: Theme.colors.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize.body
                // The model keeps at most 280 characters; the cut flows back through the binding.
                text: panel.model.text
                onTextChanged: {
                    if (field.text !== panel.model.text)
                        panel.model.text = field.text;
                }
                onAccepted: panel.model.send()
                Accessible.name: panel.model.placeholder

                background: Rectangle {
                    color: Theme.colors.surface
                    radius: Theme.radius.md
                    border.width: 1
                    border.color: Theme.colors.line
                }
            }
            AppText {
                id: send
                objectName: "bottleCommentSend"
                anchors.verticalCenter: field.verticalCenter
                leftPadding: Theme.spacing.xs
                rightPadding: Theme.spacing.xs
                text: panel.model.sendLabel
                color: Theme.colors.brand
                font.pixelSize: Theme.fontSize.body
                font.weight: 700
                activeFocusOnTab: true
                Accessible.focusable: true
                Accessible.onPressAction: panel.model.send()
                Keys.onSpacePressed: panel.model.send()
                Keys.onReturnPressed: panel.model.send()
                Keys.onEnterPressed: panel.model.send()
                Accessible.role: Accessible.Button
                Accessible.name: panel.model.sendLabel

                FocusRing {
                    shown: parent.activeFocus
                }
                TapHandler {
                    margin: 8
                    onTapped: panel.model.send()
                }
            }
        }
    }
}
