import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// A button at the foot of a profile sheet: the action filled in the brand colour, "取消" quiet.
AbstractButton {
    id: root
    // The control's own press action does not click it on Qt 6.4.
    Accessible.onPressAction: if (root.enabled) root.clicked()

    property string label
    property bool primary: false

    topPadding: Theme.spacing.md
    bottomPadding: Theme.spacing.md
    leftPadding: Theme.spacing.xl
    rightPadding: Theme.spacing.xl
    focusPolicy: Qt.NoFocus
    opacity: root.enabled ? 1 : 0.45
    Accessible.role: Accessible.Button
    Accessible.name: root.label

    background: Rectangle {
        radius: Theme.radius.pill
        color: root.primary ? Theme.colors.brand : Theme.colors.surfaceWarm
        opacity: root.down ? 0.85 : 1
    }
    contentItem: AppText {
        text: root.label
        horizontalAlignment: Text.AlignHCenter
        color: root.primary ? "white" : Theme.colors.text
        font.pixelSize: Theme.fontSize.body
        font.weight: 700
    }
}
