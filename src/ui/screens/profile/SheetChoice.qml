import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// One of two or more pills of which one is chosen (the export's format, the import's way with
// days already recorded).
AbstractButton {
    id: root
    // The control's own press action does not click it on Qt 6.4.
    Accessible.onPressAction: if (root.enabled) root.clicked()

    property string label
    property bool chosen: false

    topPadding: Theme.spacing.sm
    bottomPadding: Theme.spacing.sm
    leftPadding: Theme.spacing.lg
    rightPadding: Theme.spacing.lg
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.RadioButton
    Accessible.name: root.label
    Accessible.checked: root.chosen

    background: Rectangle {
        radius: Theme.radius.pill
        color: root.chosen ? Theme.colors.brandSoft : Theme.colors.surface
        border.width: 1
        border.color: root.chosen ? Theme.colors.brand : Theme.colors.line
    }
    contentItem: AppText {
        text: root.label
        horizontalAlignment: Text.AlignHCenter
        color: root.chosen ? Theme.colors.brand : Theme.colors.text
        font.pixelSize: Theme.fontSize.body
        font.weight: root.chosen ? 700 : 400
    }
}
