pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Aurelo

// A 20 × 20 ring: a faint whole circle under a short arc, turning clockwise every 0.75 s.
// Drawn in a 32 × 32 figure space, scaled down.
Item {
    id: root

    property color color: "black"
    readonly property real figureSize: 32
    readonly property real ringRadius: 14
    readonly property real arcLength: 20

    implicitWidth: 20
    implicitHeight: 20

    Item {
        id: figure
        objectName: "busyFigure"
        anchors.fill: parent

        Shape {
            width: root.figureSize
            height: root.figureSize
            scale: figure.width / root.figureSize
            transformOrigin: Item.TopLeft
            antialiasing: true

            ShapePath {
                strokeColor: Theme.busyTrackColor(root.color)
                strokeWidth: 4
                fillColor: "transparent"
                PathAngleArc {
                    centerX: root.figureSize / 2
                    centerY: root.figureSize / 2
                    radiusX: root.ringRadius
                    radiusY: root.ringRadius
                    sweepAngle: 360
                }
            }
            ShapePath {
                strokeColor: root.color
                strokeWidth: 4
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathAngleArc {
                    centerX: root.figureSize / 2
                    centerY: root.figureSize / 2
                    radiusX: root.ringRadius
                    radiusY: root.ringRadius
                    startAngle: -90
                    sweepAngle: root.arcLength / root.ringRadius * 180 / Math.PI
                }
            }
        }

        // On the GUI thread, so the software renderer turns it too.
        NumberAnimation on rotation {
            from: 0
            to: 360
            duration: 750
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
