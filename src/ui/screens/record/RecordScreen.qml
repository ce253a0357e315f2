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
        onDateInputOpenChanged: {
            if (model.dateInputOpen)
                dateInput.open();
        }
    }

    // Escape closes the screen as its ✕ does; an open dialog takes Escape first.
    Shortcut {
        sequence: "Esc"
        enabled: screen.visible && !model.dateInputOpen
        onActivated: model.close()
    }

    // In a wide window the form keeps a phone's measure, centred.
    readonly property real columnWidth: Math.min(screen.width - 2 * Theme.spacing.lg, 560)
    // A wide window sets a preview of the day beside the form, with "保存" under it.
    readonly property bool wide: WindowLayout.wide
    readonly property real previewWidth: 360
    readonly property real groupWidth: screen.wide ? screen.columnWidth + Theme.spacing.xxl
                                                     + screen.previewWidth
                                                   : screen.columnWidth
    readonly property real groupLeft: Math.round((screen.width - screen.groupWidth) / 2)

    Item {
        id: topBar
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        // Over the form, which a wide window moves left of the centre.
        anchors.horizontalCenterOffset: screen.wide ? screen.groupLeft + screen.columnWidth / 2
                                                      - screen.width / 2
                                                    : 0
        anchors.topMargin: Theme.spacing.sm
        width: screen.columnWidth
        height: 48

        AbstractButton {
            id: closeButton
            // The control's own press action does not click it on Qt 6.4.
            Accessible.onPressAction: if (closeButton.enabled) closeButton.clicked()
            objectName: "recordClose"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: -Theme.spacing.sm
            width: 44
            height: 44
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: model.closeLabel
            onClicked: model.close()
            Keys.onReturnPressed: model.close()
            Keys.onEnterPressed: model.close()

            background: FocusMark {
                shown: closeButton.visualFocus
            }
            contentItem: AppText {
                text: "✕"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.colors.textMuted
                font.pixelSize: 22
                wrapMode: Text.NoWrap
            }
        }

        AbstractButton {
            id: dateButton
            // The control's own press action does not click it on Qt 6.4.
            Accessible.onPressAction: if (dateButton.enabled) dateButton.clicked()
            objectName: "recordDateButton"
            anchors.centerIn: parent
            topPadding: Theme.spacing.sm
            bottomPadding: Theme.spacing.sm
            leftPadding: Theme.spacing.md
            rightPadding: Theme.spacing.md
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: model.pickDateLabel
            text: model.dateButtonText
            Accessible.description: dateButton.text
            onClicked: model.openDateInput()
            Keys.onReturnPressed: model.openDateInput()
            Keys.onEnterPressed: model.openDateInput()

            background: FocusMark {
                shown: dateButton.visualFocus
            }
            contentItem: AppText {
                objectName: "recordDateText"
                text: dateButton.text
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
                font.weight: 600
                wrapMode: Text.NoWrap
            }
        }

        // Only places the calendar under the date button, which shows the day itself.
        DateTimeInput {
            id: dateInput
            objectName: "recordDateInput"
            anchors.top: dateButton.bottom
            anchors.horizontalCenter: dateButton.horizontalCenter
            width: dateButton.width
            showsField: false
            visible: model.dateInputOpen
            mode: "date"
            value: model.selectedDay
            maximumDate: model.latestDay
            onChange: (kind, date) => model.dateInputReported(kind, date)
        }
    }

    Flickable {
        id: content
        objectName: "recordScroll"
        anchors.top: topBar.bottom
        anchors.bottom: screen.wide ? parent.bottom : footer.top
        anchors.left: parent.left
        anchors.right: parent.right
        contentHeight: body.height + 2 * Theme.spacing.md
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

        ScrollIndicator.vertical: ScrollIndicator {
            id: indicator
            objectName: "recordScrollIndicator"
            contentItem: Rectangle {
                implicitWidth: 3
                radius: 1.5
                color: Theme.colors.textMuted
                opacity: indicator.active ? 0.5 : 0

                Behavior on opacity {
                    NumberAnimation { duration: 200 }
                }
            }
        }

        Column {
            id: body
            x: screen.wide ? screen.groupLeft : (content.width - body.width) / 2
            y: Theme.spacing.md
            width: screen.columnWidth
            spacing: Theme.spacing.lg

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
                    text: model.tagsLabel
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
                    selectionColor: Theme.colors.selection
                    selectedTextColor: Theme.colors.onSelection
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
                    // The model keeps at most the note's limit; the cut flows back through the
                    // binding.
                    onTextChanged: {
                        if (noteArea.text !== model.note)
                            model.note = noteArea.text;
                    }
                    // A long note keeps the line being typed on view.
                    onCursorRectangleChanged: {
                        // After the layout has taken the note's new height.
                        if (noteArea.activeFocus)
                            Qt.callLater(content.keepOnView, noteArea, noteArea.cursorRectangle);
                    }

                    // Tab leaves the note for the save button instead of typing a tab.
                    KeyNavigation.priority: KeyNavigation.BeforeItem
                    KeyNavigation.tab: saveButton

                    background: Rectangle {
                        radius: Theme.radius.md
                        color: Theme.colors.surface
                        border.width: noteArea.activeFocus ? 2 : 1
                        border.color: noteArea.activeFocus ? Theme.colors.brand : Theme.colors.line
                    }
                }
                AppText {
                    objectName: "recordNoteCounter"
                    width: parent.width
                    visible: model.noteCounter !== ""
                    horizontalAlignment: Text.AlignRight
                    text: model.noteCounter
                    color: Theme.colors.textMuted
                    font.pixelSize: Theme.fontSize.caption
                }
            }
        }
    }

    Card {
        id: preview
        objectName: "recordPreview"
        x: screen.groupLeft + screen.columnWidth + Theme.spacing.xxl
        y: topBar.y + topBar.height + Theme.spacing.md
        width: screen.previewWidth
        visible: screen.wide

        ScoreSliderModel {
            id: previewScore
            score: model.score
        }

        Column {
            width: parent.width
            spacing: Theme.spacing.md

            AppText {
                text: model.previewTitle
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
            }
            Row {
                width: parent.width
                spacing: Theme.spacing.md

                SunMascot {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 64
                    height: 64
                    size: 64
                    mood: previewScore.mood
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    AppText {
                        objectName: "recordPreviewDate"
                        text: model.previewDate
                        color: Theme.colors.text
                        font.pixelSize: Theme.fontSize.body
                        font.weight: 700
                        wrapMode: Text.NoWrap
                    }
                    Row {
                        spacing: Theme.spacing.sm

                        AppText {
                            objectName: "recordPreviewScore"
                            anchors.baseline: previewLabel.baseline
                            text: previewScore.numberText
                            color: model.hasScore ? Theme.moodColor(model.score).main
                                                  : Theme.colors.textMuted
                            font.pixelSize: Theme.fontSize.title
                            font.weight: 800
                            wrapMode: Text.NoWrap
                        }
                        AppText {
                            id: previewLabel
                            text: previewScore.label
                            color: Theme.colors.text
                            font.pixelSize: Theme.fontSize.body
                            wrapMode: Text.NoWrap
                        }
                    }
                }
            }
            Flow {
                id: previewTags
                readonly property list<string> names: model.previewTagNames
                objectName: "recordPreviewTags"
                width: parent.width
                visible: previewTags.names.length > 0
                spacing: Theme.spacing.sm

                Repeater {
                    model: previewTags.names

                    delegate: Rectangle {
                        id: pill

                        required property string modelData

                        width: pillText.implicitWidth + 2 * Theme.spacing.md
                        height: pillText.implicitHeight + Theme.spacing.sm
                        radius: Theme.radius.pill
                        color: Theme.colors.brandSoft

                        AppText {
                            id: pillText
                            anchors.centerIn: parent
                            text: pill.modelData
                            color: Theme.colors.text
                            font.pixelSize: Theme.fontSize.caption
                            wrapMode: Text.NoWrap
                        }
                    }
                }
            }
            AppText {
                objectName: "recordPreviewNote"
                width: parent.width
                visible: model.note !== ""
                text: model.note
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                maximumLineCount: 10
                elide: Text.ElideRight
            }
        }
    }

    Item {
        id: footer
        // Along the bottom on a phone; under the preview on a wide window.
        x: screen.wide ? preview.x : 0
        y: screen.wide ? preview.y + preview.height + Theme.spacing.md
                       : screen.height - footer.height
        width: screen.wide ? screen.previewWidth : screen.width
        height: saveButton.height + 2 * Theme.spacing.lg

        // The form's last lines scroll out from under the button, not against a hard edge.
        Rectangle {
            anchors.bottom: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            height: Theme.spacing.md
            visible: !screen.wide && content.contentY < content.contentHeight - content.height - 1
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: screen.color }
            }
        }

        PrimaryButton {
            id: saveButton
            objectName: "recordSave"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: parent.verticalCenter
            width: screen.wide ? footer.width : screen.columnWidth
            title: model.saveLabel
            disabled: !model.canSave
            onClicked: model.save()
        }
    }

    AppDialog {
        id: dialog
        objectName: "recordDialog"
        title: model.dialogs.title
        message: model.dialogs.message
        buttons: model.dialogs.buttons
        onChosen: index => model.dialogs.choose(index)
    }

    Connections {
        target: model.dialogs
        function onRequested() {
            dialog.open();
        }
    }

    // The keyboard's mark round a button of the top bar.
    component FocusMark: Rectangle {
        id: mark

        property bool shown

        visible: mark.shown
        radius: Theme.radius.sm
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.brand
    }
}
