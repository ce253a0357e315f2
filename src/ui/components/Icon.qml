pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// An Ionicons glyph by name, e.g. Icon { name: "sunny"; color: Theme.colors.brand; size: 22 }.
Image {
    id: root

    property string name
    property color color: "black"
    property real size: 24

    width: root.size
    height: root.size
    sourceSize.width: Math.round(root.size)
    sourceSize.height: Math.round(root.size)
    fillMode: Image.PreserveAspectFit
    source: IconSource.of(root.name, root.color)
}
