pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// One row of a profile card: the label at the left, the items put inside it at the right (or a
// "›"), a hairline under it. A `pressable` row reports a press anywhere on it through clicked();
// controls placed inside it take their own presses.
AbstractButton {
    id: root
    // The control's own press action does not click it on Qt 6.4.
    Accessible.onPressAction: if (root.pressable && root.enabled) root.clicked()

    property string label
    property bool danger: false
    property bool pressable: true
    property bool chevron: true
    default property alias trailing: trailingRow.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(labelText.implicitHeight, trailingRow.implicitHeight)
                    + 2 * Theme.spacing.md + 1
    padding: 0
    hoverEnabled: root.pressable
    focusPolicy: root.pressable ? Qt.StrongFocus : Qt.NoFocus
    Accessible.role: root.pressable ? Accessible.Button : Accessible.StaticText
    Accessible.name: root.label

    background: Rectangle {
        color: root.pressable && root.down ? Theme.colors.surfaceWarm : "transparent"

        // Clear of the label, which starts at the row's edge.
        FocusRing {
            shown: root.activeFocus
            gap: 0
            anchors.leftMargin: -Theme.spacing.sm
            anchors.rightMargin: -Theme.spacing.sm
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.colors.line
        }
    }
    contentItem: Item {
        AppText {
            id: labelText
            anchors.left: parent.left
            anchors.right: trailingRow.left
            anchors.rightMargin: Theme.spacing.md
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -0.5
            text: root.label
            Accessible.ignored: true
            color: root.danger ? Theme.colors.danger : Theme.colors.text
            font.pixelSize: Theme.fontSize.body
            lines: 1
        }
        Row {
            id: trailingRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -0.5
            spacing: Theme.spacing.md

            AppText {
                visible: root.chevron
                text: "›"
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.body
            }
        }
    }
}
