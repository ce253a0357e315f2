pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The today screen's mascot: a press bounces it and shows a comforting phrase above it.
Item {
    id: root

    property real size: 84
    property string mood: "happy"
    property color color: Theme.colors.brand

    implicitWidth: root.size
    implicitHeight: root.size

    InteractiveMascotModel {
        id: mascotModel
    }

    // Qt 6.4 has no FrameAnimation: a 16 ms timer ticks the springs about once a frame, and the
    // fixed step keeps the motion the same however late a tick arrives.
    Timer {
        interval: 16
        repeat: true
        running: mascotModel.bouncing
        onTriggered: mascotModel.advance(interval / 1000)
    }

    SunMascot {
        id: sun
        objectName: "mascotSun"
        anchors.centerIn: parent
        width: root.size
        height: root.size
        size: root.size
        mood: root.mood
        color: root.color
        scale: mascotModel.scale
    }

    MouseArea {
        objectName: "mascotPress"
        anchors.fill: sun
        anchors.margins: -8
        Accessible.role: Accessible.Button
        Accessible.name: "Pibo"
        Accessible.onPressAction: mascotModel.press()
        onClicked: mascotModel.press()
    }

    // Above the mascot's box, not its bounce; over whatever the screen draws there.
    Rectangle {
        id: bubble
        objectName: "mascotBubble"
        readonly property int maxWidth: 170

        visible: mascotModel.phrase !== ""
        z: 1
        anchors.horizontalCenter: sun.horizontalCenter
        anchors.bottom: sun.top
        anchors.bottomMargin: Theme.spacing.xs
        width: phraseText.width + 2 * Theme.spacing.md
        height: phraseText.height + 2 * Theme.spacing.sm
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.line
        radius: Theme.radius.md

        AppText {
            id: phraseText
            objectName: "mascotPhrase"
            anchors.centerIn: parent
            width: Math.min(phraseText.implicitWidth, bubble.maxWidth - 2 * Theme.spacing.md)
            text: mascotModel.phrase
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: Theme.fontSize.caption
            color: Theme.colors.text
        }
    }
}
