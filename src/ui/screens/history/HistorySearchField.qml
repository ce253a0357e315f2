pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The search over notes and tag names: typing filters the list; the ✕ or Escape shows every day
// again.
Item {
    id: root

    required property HistorySearch search

    // Takes the keyboard with the query selected, so typing replaces it.
    function focusField() {
        field.forceActiveFocus(Qt.ShortcutFocusReason);
        field.selectAll();
    }

    implicitHeight: field.implicitHeight

    TextField {
        id: field
        objectName: "historySearchField"
        width: parent.width
        placeholderText: root.search.placeholder
        text: root.search.query
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize.body
        color: Theme.colors.text
        placeholderTextColor: Theme.colors.textMuted
        selectByMouse: true
        leftPadding: Theme.spacing.md + glass.width + Theme.spacing.sm
        rightPadding: Theme.spacing.md + clearButton.width
        topPadding: Theme.spacing.sm + 2
        bottomPadding: Theme.spacing.sm + 2
        Accessible.role: Accessible.EditableText
        Accessible.name: root.search.placeholder
        Accessible.searchEdit: true
        onTextChanged: root.search.query = field.text
        Keys.onEscapePressed: event => {
            event.accepted = field.text.length > 0;
            if (event.accepted)
                root.search.clear();
        }

        background: Rectangle {
            radius: Theme.radius.md
            color: Theme.colors.surface
            border.width: 1
            border.color: field.activeFocus ? Theme.colors.brand : Theme.colors.line
        }

        Icon {
            id: glass
            x: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            name: "search-outline"
            color: Theme.colors.textMuted
            size: 18
            Accessible.ignored: true
        }
        FocusRing {
            shown: field.activeFocus
        }
    }

    AbstractButton {
        id: clearButton
        objectName: "historySearchClear"
        visible: field.text.length > 0
        anchors.right: field.right
        anchors.rightMargin: Theme.spacing.xs
        anchors.verticalCenter: field.verticalCenter
        width: 32
        height: 32
        activeFocusOnTab: true
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Accessible.name: root.search.clearLabel
        Keys.onReturnPressed: clearButton.clicked()
        Keys.onEnterPressed: clearButton.clicked()
        onClicked: {
            root.search.clear();
            field.forceActiveFocus();
        }

        background: Item {}
        contentItem: Icon {
            name: "close"
            color: Theme.colors.textMuted
            size: 16
            Accessible.ignored: true
        }
        FocusRing {
            shown: clearButton.activeFocus
            gap: 0
        }
    }
}
