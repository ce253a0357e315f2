pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The insight card's full-width action: a brand pill with a white label, an icon before it when
// one is named.
AbstractButton {
    id: root
    // The control's own press action does not click it on Qt 6.4.
    Accessible.onPressAction: if (root.enabled) root.clicked()

    property string title
    property string glyph
    // The second of two actions: a soft pill with a brand label.
    property bool quiet

    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    topPadding: Theme.spacing.md
    bottomPadding: Theme.spacing.md
    leftPadding: Theme.spacing.lg
    rightPadding: Theme.spacing.lg
    opacity: root.down ? 0.9 : 1

    Accessible.role: Accessible.Button
    Accessible.name: root.title

    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        radius: Theme.radius.pill
        color: root.quiet ? Theme.colors.brandSoft : Theme.colors.brand

        FocusRing {
            shown: root.visualFocus
            radius: Theme.radius.pill
        }
    }

    contentItem: Item {
        implicitHeight: content.implicitHeight

        Row {
            id: content
            anchors.centerIn: parent
            spacing: 6

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.glyph !== ""
                name: root.glyph
                color: root.quiet ? Theme.colors.text : "white"
                size: 15
            }
            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                color: root.quiet ? Theme.colors.text : "white"
                font.pixelSize: Theme.fontSize.body
                font.weight: 700
            }
        }
    }
}
