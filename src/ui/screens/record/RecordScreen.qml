pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// Records or edits one day: the score on the slider, then tags and a note, and "保存". The whole
// screen takes the pale colour of the chosen score.
Rectangle {
    id: screen
    objectName: "recordScreen"

    required property Router router
    required property string route
    property bool canGoBack: false

    color: model.background

    RecordViewModel {
        id: model
        router: screen.router
        // A stack screen is made as its path goes on top, so the top path is this screen's own.
        path: screen.router.topPath
        onMilestoneReached: milestoneDialog.open()
        onSaveFailed: saveFailedDialog.open()
        onDateInputOpenChanged: {
            if (model.dateInputOpen)
                dateInput.open();
        }
    }

    Item {
        id: topBar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: Theme.spacing.sm
        anchors.leftMargin: Theme.spacing.lg
        anchors.rightMargin: Theme.spacing.lg
        height: 48

        AppText {
            objectName: "recordClose"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "✕"
            color: Theme.colors.textMuted
            font.pixelSize: 22
            wrapMode: Text.NoWrap
            Accessible.role: Accessible.Button
            Accessible.name: "关闭"

            MouseArea {
                anchors.fill: parent
                anchors.margins: -10
                onClicked: model.close()
            }
        }

        AppText {
            id: dateButton
            objectName: "recordDateButton"
            anchors.centerIn: parent
            text: model.dateButtonText
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.body
            font.weight: 600
            wrapMode: Text.NoWrap
            Accessible.role: Accessible.Button
            Accessible.name: "选择日期"

            MouseArea {
                anchors.fill: parent
                anchors.margins: -Theme.spacing.sm
                onClicked: model.openDateInput()
            }
        }

        DateTimeInput {
            id: dateInput
            objectName: "recordDateInput"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: model.dateInputOpen
            mode: "date"
            value: model.selectedDay
            maximumDate: model.latestDay
            onChange: (kind, date) => model.dateInputReported(kind, date)
        }
    }

    Flickable {
        id: content
        anchors.top: topBar.bottom
        anchors.bottom: footer.top
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: body.height + 2 * Theme.spacing.lg
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        // Scrolls just enough for `rect` of `item` to be seen.
        function keepOnView(item: Item, rect: rect) {
            const top = item.mapToItem(content.contentItem, rect.x, rect.y).y;
            const bottom = top + rect.height + Theme.spacing.md;
            if (top < content.contentY)
                content.contentY = top;
            else if (bottom > content.contentY + content.height)
                content.contentY = Math.min(bottom - content.height,
                                            content.contentHeight - content.height);
        }

        Column {
            id: body
            x: Theme.spacing.lg
            y: Theme.spacing.lg
            width: content.width - 2 * Theme.spacing.lg
            spacing: Theme.spacing.xl

            AppText {
                objectName: "recordTitle"
                width: parent.width
                text: model.title
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.title
                font.weight: 800
            }

            ScoreSlider {
                objectName: "recordSlider"
                width: parent.width
                score: model.score
                onPicked: score => model.setScore(score)
            }

            // Appears with the first score and stays while it changes.
            Column {
                objectName: "recordDetails"
                width: parent.width
                visible: model.hasScore
                spacing: Theme.spacing.md

                AppText {
                    text: "关联标签"
                    color: Theme.colors.text
                    font.pixelSize: Theme.fontSize.body
                    font.weight: 700
                }
                TagPicker {
                    objectName: "recordTags"
                    width: parent.width
                    tags: model.tags
                    selectedIds: model.selectedTagIds
                    allowCreate: true
                    onToggled: id => model.toggleTag(id)
                    onCreated: name => model.createTag(name)
                }
                Item {
                    width: 1
                    height: Theme.spacing.sm
                }
                AppText {
                    objectName: "recordNoteTitle"
                    text: model.noteTitle
                    color: Theme.colors.text
                    font.pixelSize: Theme.fontSize.body
                    font.weight: 700
                }
                TextArea {
                    id: noteArea
                    objectName: "recordNote"
                    width: parent.width
                    height: Math.max(88, noteArea.implicitHeight)
                    padding: Theme.spacing.md
                    text: model.note
                    placeholderText: model.notePlaceholder
                    placeholderTextColor: Theme.colors.textMuted
                    color: Theme.colors.text
                    wrapMode: TextEdit.Wrap
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize.body
                    Accessible.name: model.noteTitle
                    onTextChanged: model.note = noteArea.text
                    // A long note keeps the line being typed on view.
                    onCursorRectangleChanged: {
                        // After the layout has taken the note's new height.
                        if (noteArea.activeFocus)
                            Qt.callLater(content.keepOnView, noteArea, noteArea.cursorRectangle);
                    }

                    background: Rectangle {
                        radius: Theme.radius.md
                        color: Theme.colors.surface
                        border.width: 1
                        border.color: Theme.colors.line
                    }
                }
            }
        }
    }

    Item {
        id: footer
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: saveButton.height + 2 * Theme.spacing.lg

        PrimaryButton {
            id: saveButton
            objectName: "recordSave"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: Theme.spacing.lg
            anchors.rightMargin: Theme.spacing.lg
            title: "保存"
            disabled: !model.canSave
            onClicked: model.save()
        }
    }

    AppDialog {
        id: milestoneDialog
        title: model.milestoneTitle
        message: model.milestoneMessage
        buttons: [{ text: model.milestoneButton, role: "" }]
        onChosen: model.finishMilestone()
    }

    AppDialog {
        id: saveFailedDialog
        objectName: "recordSaveFailed"
        title: model.saveFailureTitle
        message: model.saveFailureMessage
        buttons: [{ text: "好", role: "cancel" }]
    }
}
