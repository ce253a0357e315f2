pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The record screen's score input: press or drag along the track to pick 1..10. Controlled:
// it shows `score` (0 for none) and reports a new one through `picked`; it never sets its own.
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
        trackWidth: trackArea.width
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
            width: parent.width
            height: 36
            // A drag that starts on the track stays with it, even inside a scrolling screen.
            preventStealing: true
            Accessible.role: Accessible.Slider
            Accessible.name: "心情分数"

            function windowX(x: real): real {
                return trackArea.mapToItem(null, x, 0).x
            }
            function measureLeft() {
                scale.trackLeft = trackArea.windowX(0)
            }

            onWidthChanged: trackArea.measureLeft()
            onXChanged: trackArea.measureLeft()
            Component.onCompleted: trackArea.measureLeft()
            onPressed: (mouse) => scale.press(trackArea.windowX(0), trackArea.windowX(mouse.x))
            onPositionChanged: (mouse) => scale.drag(trackArea.windowX(mouse.x))

            Rectangle {
                id: track
                objectName: "scoreTrack"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 8
                radius: 4
                color: Theme.colors.line
            }

            Rectangle {
                objectName: "scoreFill"
                visible: scale.hasScore
                anchors.verticalCenter: parent.verticalCenter
                width: track.width * scale.fillFraction
                height: 8
                radius: 4
                color: root.mainColor
            }

            Repeater {
                model: 10

                Rectangle {
                    required property int index

                    x: track.width * index / 9 - width / 2
                    anchors.verticalCenter: parent.verticalCenter
                    width: 4
                    height: 4
                    radius: 2
                    color: Theme.colors.surface
                }
            }

            Rectangle {
                objectName: "scoreThumb"
                visible: scale.hasScore
                x: track.width * scale.fillFraction - width / 2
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
                text: "很糟"
                font.pixelSize: Theme.fontSize.caption
                color: Theme.colors.textMuted
            }
            AppText {
                anchors.right: parent.right
                text: "很好"
                font.pixelSize: Theme.fontSize.caption
                color: Theme.colors.textMuted
            }
        }
    }
}
