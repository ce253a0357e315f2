pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// Three equal segments on a track; the selected one stands out in white. Pressing a segment
// reports its key.
Rectangle {
    id: root

    // {key, label} in order.
    property var periods: []
    property string current
    signal selected(string key)

    implicitHeight: segments.implicitHeight + 2 * 3
    radius: 12
    color: Theme.colors.line

    Row {
        id: segments
        x: 3
        y: 3
        width: root.width - 2 * 3

        Repeater {
            model: root.periods

            delegate: Rectangle {
                id: segment

                required property var modelData
                readonly property bool isCurrent: segment.modelData.key === root.current

                objectName: "periodSegment-" + segment.modelData.key
                width: segments.width / Math.max(1, root.periods.length)
                height: label.implicitHeight + 2 * 8
                radius: 10
                color: segment.isCurrent ? Theme.colors.surface : "transparent"
                activeFocusOnTab: true
                Accessible.role: Accessible.RadioButton
                Accessible.name: segment.modelData.label
                Accessible.focusable: true
                Accessible.checkable: true
                Accessible.checked: segment.isCurrent
                Accessible.onPressAction: root.selected(segment.modelData.key)
                Keys.onSpacePressed: root.selected(segment.modelData.key)
                Keys.onReturnPressed: root.selected(segment.modelData.key)
                Keys.onEnterPressed: root.selected(segment.modelData.key)

                FocusRing {
                    shown: segment.activeFocus
                    gap: 1
                }

                AppText {
                    id: label
                    anchors.centerIn: parent
                    Accessible.ignored: true
                    text: segment.modelData.label
                    color: segment.isCurrent ? Theme.colors.text : Theme.colors.textMuted
                    font.pixelSize: Theme.fontSize.body
                    font.weight: segment.isCurrent ? 800 : 600
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.selected(segment.modelData.key)
                }
            }
        }
    }
}
