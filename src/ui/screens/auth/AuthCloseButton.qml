pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The top bar of the sign-in and reset screens: the close glyph at its left, pressable with some
// room around the glyph.
Item {
    id: root

    property string label

    signal clicked()

    implicitWidth: 26
    implicitHeight: 26

    AbstractButton {
        id: button
        // The control's own press action does not click it on Qt 6.4.
        Accessible.onPressAction: if (button.enabled) button.clicked()
        x: -padding
        y: -padding
        padding: Theme.spacing.sm
        Accessible.role: Accessible.Button
        Accessible.name: root.label
        onClicked: root.clicked()

        contentItem: Icon {
            name: "close"
            color: Theme.colors.textMuted
            size: 26
            opacity: button.down ? 0.6 : 1
        }
    }
}
