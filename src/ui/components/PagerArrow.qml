pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// A round arrow that pages back or forward: by mouse, by Tab and Enter or Space, and by a screen
// reader's press. A disabled one stays in place, faded, so the title between two arrows stays put.
AbstractButton {
    id: root
    // The control's own press action does not click it on Qt 6.4.
    Accessible.onPressAction: if (root.enabled) root.clicked()

    property string glyph
    // Where the focus goes when this arrow is disabled while holding it, at the last page; with
    // its ring, since the keyboard's place moved.
    property Item fallbackFocus

    implicitWidth: 36
    implicitHeight: 36
    // A press by mouse leaves the focus where it was.
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Keys.onReturnPressed: if (root.enabled) root.clicked()
    Keys.onEnterPressed: if (root.enabled) root.clicked()
    onActiveFocusChanged: if (!root.activeFocus && !root.enabled && root.fallbackFocus)
                              root.fallbackFocus.forceActiveFocus(Qt.TabFocusReason)

    background: Rectangle {
        radius: width / 2
        color: root.hovered && root.enabled ? Theme.colors.surfaceWarm : "transparent"

        FocusRing {
            shown: root.visualFocus
            radius: width / 2
            gap: 1
        }
    }
    contentItem: Item {
        Icon {
            anchors.centerIn: parent
            name: root.glyph
            size: 20
            color: root.enabled ? Theme.colors.text : Theme.colors.line
        }
    }
}
