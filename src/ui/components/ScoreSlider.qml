pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The record screen's score input: press or drag along the track, or use the arrow keys, Home and
// End, to pick 1..10. Controlled: it shows `score` (0 for none) and reports a new one through
// `picked`; it never sets its own.
Item {
    id: root

    property int score: 0
    signal picked(int score)

    readonly property color mainColor: scale.hasScore ? Theme.moodColor(root.score).main
                                                      : Theme.colors.brand

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    ScoreSliderModel {
        id: scale
        score: root.score
        trackWidth: trackArea.span
        onPicked: (score) => root.picked(score)
    }

    Column {
        id: column
        width: root.width
        spacing: Theme.spacing.sm

        SunMascot {
            objectName: "scoreMascot"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 66
            height: 66
            size: 66
            mood: scale.mood
            color: root.mainColor
            opacity: scale.hasScore ? 1 : 0.3
        }

        AppText {
            objectName: "scoreNumber"
            anchors.horizontalCenter: parent.horizontalCenter
            text: scale.numberText
            font.pixelSize: Theme.fontSize.display
            font.weight: Font.ExtraBold
            lineHeightMode: Text.FixedHeight
            lineHeight: 74
            wrapMode: Text.NoWrap
            color: scale.hasScore ? root.mainColor : Theme.colors.textMuted
        }

        AppText {
            objectName: "scoreLabel"
            anchors.horizontalCenter: parent.horizontalCenter
            text: scale.label
            font.pixelSize: Theme.fontSize.subtitle
            wrapMode: Text.NoWrap
            color: Theme.colors.text
        }

        MouseArea {
            id: trackArea
            objectName: "scoreTrackArea"
            // The ticks run between the thumb's centres at 1 and 10, so its ring never leaves the
            // area; the track reaches a dot's radius beyond them, so the end dots sit on it.
            readonly property real inset: thumb.width / 2
            readonly property real span: Math.max(0, trackArea.width - 2 * trackArea.inset)

            width: parent.width
            height: 36
            // A drag that starts on the track stays with it, even inside a scrolling screen.
            preventStealing: true
            activeFocusOnTab: true
            Accessible.role: Accessible.Slider
            Accessible.name: scale.sliderLabel
            Accessible.description: scale.hasScore ? scale.numberText + " " + scale.label
                                                   : scale.label
            Accessible.focusable: true
            Accessible.onIncreaseAction: scale.pressKey(Qt.Key_Right)
            Accessible.onDecreaseAction: scale.pressKey(Qt.Key_Left)
            Keys.onPressed: event => event.accepted = scale.pressKey(event.key)
            // The range and value a screen reader reads from a slider; 0 while none is chosen.
            readonly property int value: root.score
            readonly property int minimumValue: 1
            readonly property int maximumValue: 10
            readonly property int stepSize: 1

            function windowX(x: real): real {
                return trackArea.mapToItem(null, x, 0).x
            }
            function measureLeft() {
                scale.trackLeft = trackArea.windowX(trackArea.inset)
            }

            onWidthChanged: trackArea.measureLeft()
            onXChanged: trackArea.measureLeft()
            Component.onCompleted: trackArea.measureLeft()
            onPressed: (mouse) => {
                trackArea.forceActiveFocus(Qt.MouseFocusReason)
                scale.press(trackArea.windowX(trackArea.inset), trackArea.windowX(mouse.x))
            }
            onPositionChanged: (mouse) => scale.drag(trackArea.windowX(mouse.x))

            Rectangle {
                id: track
                objectName: "scoreTrack"
                anchors.verticalCenter: parent.verticalCenter
                x: trackArea.inset - track.radius
                width: trackArea.span + 2 * track.radius
                height: 8
                radius: 4
                color: Theme.colors.line
            }

            Rectangle {
                objectName: "scoreFill"
                visible: scale.hasScore
                anchors.verticalCenter: parent.verticalCenter
                x: track.x
                width: track.radius + trackArea.span * scale.fillFraction
                height: 8
                radius: 4
                color: root.mainColor
            }

            Repeater {
                model: 10

                Rectangle {
                    required property int index

                    objectName: "scoreTick-" + (index + 1)
                    x: trackArea.inset + trackArea.span * index / 9 - width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    width: 4
                    height: 4
                    radius: 2
                    color: Theme.colors.surface
                }
            }

            // The keyboard's mark: a ring round the thumb, or round the track without a score.
            Rectangle {
                objectName: "scoreFocusRing"
                visible: trackArea.activeFocus
                anchors.centerIn: scale.hasScore ? thumb : track
                width: (scale.hasScore ? thumb.width : track.width) + 8
                height: (scale.hasScore ? thumb.height : track.height) + 8
                radius: height / 2
                color: "transparent"
                border.width: 2
                border.color: root.mainColor
            }

            Rectangle {
                id: thumb
                objectName: "scoreThumb"
                visible: scale.hasScore
                x: trackArea.inset + trackArea.span * scale.fillFraction - width / 2
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                radius: 18
                color: root.mainColor
                border.width: 3
                border.color: Theme.colors.surface

                AppText {
                    anchors.centerIn: parent
                    text: scale.numberText
                    color: "white"
                    font.pixelSize: Theme.fontSize.body
                    font.weight: Font.ExtraBold
                    wrapMode: Text.NoWrap
                }
            }
        }

        Item {
            width: parent.width
            height: lowText.implicitHeight

            AppText {
                id: lowText
                anchors.left: parent.left
                text: scale.lowEndLabel
                font.pixelSize: Theme.fontSize.caption
                color: Theme.colors.textMuted
            }
            AppText {
                anchors.right: parent.right
                text: scale.highEndLabel
                font.pixelSize: Theme.fontSize.caption
                color: Theme.colors.textMuted
            }
        }
    }
}
