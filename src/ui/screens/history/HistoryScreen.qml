// Not bound: made by the tab frame's loader.
import QtQuick
import Aurelo

// Every recorded day, latest first, or those the search above finds (Ctrl+F). Pressing a row (or
// Enter on it) opens its day on the record screen; holding it offers to delete the day.
Rectangle {
    id: screen
    objectName: "historyScreen"

    required property Router router
    required property string route

    color: Theme.colors.bg

    HistoryViewModel {
        id: viewModel
    }

    Shortcut {
        sequence: "Ctrl+F"
        enabled: screen.visible && !viewModel.empty
        onActivated: searchField.focusField()
    }

    AppText {
        id: title
        x: Theme.spacing.lg
        y: Theme.spacing.lg
        text: viewModel.title
        color: Theme.colors.text
        font.pixelSize: Theme.fontSize.title
        font.weight: 800
    }

    HistorySearchField {
        id: searchField
        objectName: "historySearch"
        visible: !viewModel.empty
        anchors.top: title.bottom
        anchors.topMargin: Theme.spacing.md
        x: Theme.spacing.lg
        width: parent.width - 2 * Theme.spacing.lg
        search: viewModel.search
    }

    // Stays in place above the found days as they scroll.
    HistorySearchSummary {
        id: searchSummary
        visible: viewModel.search.active
        anchors.top: searchField.bottom
        anchors.topMargin: Theme.spacing.md
        x: Theme.spacing.lg
        width: parent.width - 2 * Theme.spacing.lg
        search: viewModel.search
    }

    Column {
        objectName: "historyEmpty"
        visible: viewModel.empty
        anchors.horizontalCenter: parent.horizontalCenter
        y: title.y + title.height + Theme.spacing.lg + 2 * Theme.spacing.xxl
        spacing: Theme.spacing.md

        SunMascot {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 84
            mood: "calm"
        }
        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: viewModel.emptyText
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.body
        }
    }

    ListView {
        id: list
        objectName: "historyList"
        visible: !viewModel.empty
        anchors.top: searchSummary.visible ? searchSummary.bottom : searchField.bottom
        anchors.topMargin: Theme.spacing.md
        anchors.bottom: parent.bottom
        x: Theme.spacing.lg
        width: parent.width - 2 * Theme.spacing.lg
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        bottomMargin: Theme.spacing.xxl
        model: viewModel.search.rows
        // Tab reaches the list, the arrows move between its rows, Delete asks about the row.
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        Accessible.role: Accessible.List
        Accessible.name: viewModel.title
        Keys.onDeletePressed: list.askToDeleteCurrent()
        Keys.onPressed: event => {
            if (event.key === Qt.Key_Backspace) {
                list.askToDeleteCurrent();
                event.accepted = true;
            } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                        || event.key === Qt.Key_Space) && list.currentItem) {
                list.openDay(list.currentItem.entryDate);
                event.accepted = true;
            }
        }

        function openDay(entryDate: string) {
            screen.router.push(viewModel.recordPath(entryDate));
        }

        // Whether the dialog hands the keyboard back to the list when it closes.
        property bool refocus: false

        function askToDelete(entryDate: string) {
            list.refocus = list.activeFocus;
            viewModel.requestDelete(entryDate);
        }
        function askToDeleteCurrent() {
            if (list.currentItem)
                list.askToDelete(list.currentItem.entryDate);
        }

        header: Item {
            width: list.width
            height: hintText.visible ? hintText.height + Theme.spacing.sm : 0

            AppText {
                id: hintText
                objectName: "historyHint"
                visible: !viewModel.search.active
                text: viewModel.hint
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
            }
        }

        section.property: "month"
        section.criteria: ViewSection.FullString

        delegate: Item {
            id: row

            required property int index
            required property string entryId
            required property string entryDate
            required property string dateLine
            required property string label
            required property string note
            required property string noteMarked
            required property string tagsMarked
            required property int score
            required property color scoreColor
            required property string spoken
            required property string month
            // The month's heading over its first row (the section's delegate fails on Qt 6.4).
            readonly property bool firstOfMonth:
                row.ListView.section !== row.ListView.previousSection
            readonly property real headingSpace: row.firstOfMonth ? heading.height : 0

            objectName: "historyRow-" + row.entryDate
            width: list.width
            height: row.headingSpace + content.height + 2 * Theme.spacing.md
            Accessible.role: Accessible.ListItem
            Accessible.name: row.spoken
            Accessible.selected: row.ListView.isCurrentItem
            Accessible.onPressAction: list.openDay(row.entryDate)

            AppText {
                id: heading
                objectName: "historyMonth-" + row.month
                visible: row.firstOfMonth
                width: parent.width
                topPadding: Theme.spacing.md
                bottomPadding: Theme.spacing.xs
                text: row.month
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
                font.weight: 700
                Accessible.role: Accessible.Heading
                Accessible.name: row.month
            }

            // Held down, the row warms and a bar runs along its foot until the hold is long enough.
            Rectangle {
                objectName: "historyRowHeld-" + row.entryDate
                visible: press.pressed
                y: row.headingSpace
                width: parent.width
                height: parent.height - row.headingSpace
                radius: Theme.radius.sm
                color: Theme.colors.surfaceWarm
            }
            Rectangle {
                objectName: "historyRowFocus-" + row.entryDate
                visible: row.ListView.isCurrentItem && list.activeFocus
                y: row.headingSpace
                width: parent.width
                height: parent.height - row.headingSpace
                radius: Theme.radius.sm
                color: "transparent"
                border.color: Theme.colors.brand
                border.width: 2
            }

            Row {
                id: content
                y: row.headingSpace + Theme.spacing.md
                width: parent.width
                spacing: Theme.spacing.lg

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    radius: 20
                    color: row.scoreColor

                    AppText {
                        anchors.centerIn: parent
                        text: row.score
                        color: Theme.colors.onFill
                        font.pixelSize: Theme.fontSize.body
                        font.weight: 800
                    }
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 40 - Theme.spacing.lg
                    spacing: 2

                    AppText {
                        width: parent.width
                        text: row.dateLine
                        elide: Text.ElideRight
                        wrapMode: Text.NoWrap
                        color: Theme.colors.textMuted
                        font.pixelSize: Theme.fontSize.caption
                    }
                    AppText {
                        width: parent.width
                        text: row.label
                        elide: Text.ElideRight
                        wrapMode: Text.NoWrap
                        color: Theme.colors.text
                        font.pixelSize: Theme.fontSize.body
                        font.weight: 600
                    }
                    AppText {
                        objectName: "historyNote-" + row.entryDate
                        visible: row.note.length > 0
                        width: parent.width
                        // Marked up only while searching, from text escaped in C++.
                        text: viewModel.search.active ? row.noteMarked : row.note
                        textFormat: viewModel.search.active ? Text.StyledText : Text.PlainText
                        Accessible.name: row.note
                        lines: 1
                        color: Theme.colors.textMuted
                        font.pixelSize: Theme.fontSize.caption
                    }
                    AppText {
                        objectName: "historyTags-" + row.entryDate
                        visible: row.tagsMarked.length > 0
                        width: parent.width
                        text: row.tagsMarked
                        textFormat: Text.StyledText
                        // The row's own name speaks for it.
                        Accessible.ignored: true
                        lines: 1
                        color: Theme.colors.textMuted
                        font.pixelSize: Theme.fontSize.caption
                    }
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.colors.line
            }
            Rectangle {
                id: holdBar
                objectName: "historyRowHoldBar-" + row.entryDate
                visible: press.pressed
                anchors.bottom: parent.bottom
                height: 3
                radius: 1.5
                color: Theme.colors.brand
            }
            NumberAnimation {
                id: holdGrowth
                target: holdBar
                property: "width"
                from: 0
                to: row.width
                duration: viewModel.holdInterval
                running: press.pressed
            }
            MouseArea {
                id: press
                objectName: "historyRowPress-" + row.entryDate
                y: row.headingSpace
                width: parent.width
                height: parent.height - row.headingSpace
                pressAndHoldInterval: viewModel.holdInterval
                onPressed: list.currentIndex = row.index
                onClicked: list.openDay(row.entryDate)
                // The bar's frames can trail the hold's timer: it is full when the dialog comes.
                onPressAndHold: {
                    holdGrowth.complete();
                    list.askToDelete(row.entryDate);
                }
            }
        }
    }

    AppDialog {
        id: deleteDialog
        title: viewModel.dialogs.title
        message: viewModel.dialogs.message
        buttons: viewModel.dialogs.buttons
        onChosen: index => {
            viewModel.dialogs.choose(index);
            if (list.refocus)
                list.forceActiveFocus();
        }
    }

    Connections {
        target: viewModel.dialogs
        function onRequested() {
            deleteDialog.open();
        }
    }
}
