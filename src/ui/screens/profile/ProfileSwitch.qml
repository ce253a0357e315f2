pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// A switch that shows a stored value and only asks for a change: pressing it (by pointer, Space,
// Enter or a screen reader's Press or Toggle) reports toggleRequested(wanted) and leaves `on` to
// the caller's binding. Plain Qt Quick: a control would replace the check box role it is read as.
Item {
    id: root

    property bool on: false
    readonly property bool down: pointer.pressed

    signal toggleRequested(bool wanted)

    function request() {
        if (root.enabled)
            root.toggleRequested(!root.on);
    }

    implicitWidth: 51
    implicitHeight: 31
    activeFocusOnTab: true
    Accessible.role: Accessible.CheckBox
    Accessible.focusable: true
    Accessible.checkable: true
    Accessible.checked: root.on
    Accessible.onPressAction: root.request()
    Accessible.onToggleAction: root.request()
    Keys.onSpacePressed: root.request()
    Keys.onReturnPressed: root.request()
    Keys.onEnterPressed: root.request()

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.on ? Theme.colors.brand : Theme.colors.line
        opacity: root.down ? 0.85 : 1

        Behavior on color {
            ColorAnimation { duration: 150 }
        }
    }
    Rectangle {
        objectName: "switchKnob"
        width: root.height - 4
        height: width
        radius: width / 2
        y: 2
        x: root.on ? root.width - width - 2 : 2
        color: "white"

        Behavior on x {
            NumberAnimation { duration: 150; easing.type: Easing.OutCubic }
        }
    }
    FocusRing {
        shown: root.activeFocus
        radius: height / 2
    }
    MouseArea {
        id: pointer
        anchors.fill: parent
        onPressed: root.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: root.request()
    }
}
