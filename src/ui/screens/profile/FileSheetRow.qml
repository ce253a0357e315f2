import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// A row of the file sheet's list: a folder to enter, a file to pick, or "上一级".
AbstractButton {
    id: root
    // The control's own press action does not click it on Qt 6.4.
    Accessible.onPressAction: if (root.enabled) root.clicked()

    property string label
    property string glyph
    property bool glyphAtEnd: false
    property bool chosen: false

    implicitHeight: 44
    padding: 0
    leftPadding: Theme.spacing.md
    rightPadding: Theme.spacing.md
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.label

    background: Rectangle {
        color: root.chosen ? Theme.colors.brandSoft
                           : root.down ? Theme.colors.surfaceWarm : "transparent"

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.colors.line
        }
    }
    contentItem: Row {
        spacing: Theme.spacing.sm
        layoutDirection: root.glyphAtEnd ? Qt.RightToLeft : Qt.LeftToRight

        Icon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            name: root.glyph
            color: root.chosen ? Theme.colors.brand : Theme.colors.textMuted
            size: 18
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - icon.width - parent.spacing
            horizontalAlignment: Text.AlignLeft
            text: root.label
            color: root.chosen ? Theme.colors.brand : Theme.colors.text
            font.pixelSize: Theme.fontSize.body
            elide: Text.ElideMiddle
            wrapMode: Text.NoWrap
            lines: 1
        }
    }
}
