pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// A line of text that acts when pressed, centred in its column.
AbstractButton {
    id: root
    // The control's own press action does not click it on Qt 6.4.
    Accessible.onPressAction: if (root.enabled) root.clicked()

    property string label
    property color color: Theme.colors.brand
    property int fontSize: Theme.fontSize.body
    property int fontWeight: 600

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    padding: 0
    opacity: !root.enabled ? 0.5 : root.down ? 0.7 : 1
    Accessible.role: Accessible.Link
    Accessible.name: root.label

    contentItem: AppText {
        text: root.label
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.NoWrap
        color: root.color
        font.pixelSize: root.fontSize
        font.weight: root.fontWeight
    }
}
