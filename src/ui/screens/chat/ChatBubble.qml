pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// A speech bubble: corners of radius.lg, but 4 at the bottom corner on the speaker's side, an
// optional 1-unit outline, and the content inside spacing.md above and below, spacing.lg at the
// sides. (Rectangle rounds all four corners alike, so the small corner is a patch over it.)
Item {
    id: bubble

    property color fill: Theme.colors.surface
    property color outline: "transparent"
    property bool outlined: false
    // The small corner: bottom right for the user, bottom left for the companion.
    property bool smallCornerRight: false
    default property alias content: inner.data

    readonly property int border: bubble.outlined ? 1 : 0
    readonly property int smallRadius: 4

    implicitWidth: inner.childrenRect.width + 2 * Theme.spacing.lg
    implicitHeight: inner.childrenRect.height + 2 * Theme.spacing.md

    Rectangle {
        anchors.fill: parent
        radius: Theme.radius.lg
        color: bubble.outlined ? bubble.outline : bubble.fill
    }
    Rectangle {
        width: Theme.radius.lg
        height: Theme.radius.lg
        x: bubble.smallCornerRight ? parent.width - width : 0
        anchors.bottom: parent.bottom
        radius: bubble.smallRadius
        color: bubble.outlined ? bubble.outline : bubble.fill
    }
    Rectangle {
        visible: bubble.outlined
        anchors.fill: parent
        anchors.margins: bubble.border
        radius: Theme.radius.lg - bubble.border
        color: bubble.fill
    }
    Rectangle {
        visible: bubble.outlined
        width: Theme.radius.lg - bubble.border
        height: Theme.radius.lg - bubble.border
        x: bubble.smallCornerRight ? parent.width - width - bubble.border : bubble.border
        y: parent.height - height - bubble.border
        radius: bubble.smallRadius - bubble.border
        color: bubble.fill
    }

    Item {
        id: inner
        x: Theme.spacing.lg
        y: Theme.spacing.md
        width: childrenRect.width
        height: childrenRect.height
    }
}
