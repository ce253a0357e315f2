import QtQuick
import Aurelo

// The keyboard's mark round whatever holds the focus, a little outside it; put it inside the
// focused item and bind `shown` to its activeFocus, so it shows however the focus came.
Rectangle {
    id: ring

    property bool shown
    property real gap: 3

    objectName: "focusRing"
    visible: ring.shown
    anchors.fill: parent
    anchors.margins: -ring.gap
    radius: Theme.radius.md
    color: "transparent"
    border.width: 2
    border.color: Theme.colors.text
}
