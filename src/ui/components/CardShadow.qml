pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The card drop shadow without an effects module: a few offset rounded rectangles, each a little
// larger and all together as dark as the shadow's opacity, fade its edge out over the blur.
// Place it as a sibling behind the shape it shades, filling the same area.
Item {
    id: root

    property real radius: 0
    readonly property var style: Theme.shadow.card
    readonly property int layers: 4
    // Stacked, `layers` copies of this reach the shadow's opacity where they all overlap.
    readonly property real layerOpacity: 1 - Math.pow(1 - root.style.opacity, 1 / root.layers)

    Repeater {
        model: root.layers

        Rectangle {
            required property int index
            readonly property real spread: root.style.blur / 2 * index / root.layers

            x: root.style.offsetX - spread
            y: root.style.offsetY - spread
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: Math.min(root.radius, root.height / 2) + spread
            color: root.style.color
            opacity: root.layerOpacity
        }
    }
}
