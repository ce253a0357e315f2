pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// A switch that shows a stored value and only asks for a change: pressing it reports
// toggleRequested(wanted) and leaves `on` to the caller's binding.
AbstractButton {
    id: root

    property bool on: false

    signal toggleRequested(bool wanted)

    checkable: false
    implicitWidth: 51
    implicitHeight: 31
    padding: 0
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.on
    onClicked: root.toggleRequested(!root.on)

    background: Rectangle {
        radius: height / 2
        color: root.on ? Theme.colors.brand : Theme.colors.line
        opacity: root.down ? 0.85 : 1

        Behavior on color {
            ColorAnimation { duration: 150 }
        }
    }
    contentItem: Item {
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
    }
}
