pragma ComponentBehavior: Bound
import QtQuick

// An Ionicons glyph by name, e.g. Icon { name: "sunny"; color: Theme.colors.brand; size: 22 }.
Image {
    id: root

    property string name
    property color color: "black"
    property real size: 24

    width: root.size
    height: root.size
    sourceSize: Qt.size(root.size, root.size)
    fillMode: Image.PreserveAspectFit
    // "#aarrggbb" or "#rrggbb"; the provider takes the digits without '#'.
    source: root.name ? "image://icon/" + root.name + "/" + root.color.toString().slice(1) : ""
}
