pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// What an empty journal shows: a word and a button that fills it with demo entries.
Card {
    id: root
    objectName: "analysisEmptyCard"

    property string title
    property string hint
    property string buttonText
    signal seed()

    topPadding: Theme.spacing.xxl
    bottomPadding: Theme.spacing.xxl

    Column {
        width: parent.width

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.title
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            font.weight: 700
        }
        Item { width: 1; height: Theme.spacing.xs }
        AppText {
            width: Math.min(implicitWidth, parent.width)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: root.hint
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
        }
        Item { width: 1; height: Theme.spacing.lg }
        Rectangle {
            objectName: "analysisSeedDemo"
            anchors.horizontalCenter: parent.horizontalCenter
            width: label.implicitWidth + 2 * 28
            height: label.implicitHeight + 2 * 12
            radius: Theme.radius.pill
            color: Theme.colors.brand
            Accessible.role: Accessible.Button
            Accessible.name: root.buttonText

            AppText {
                id: label
                anchors.centerIn: parent
                text: root.buttonText
                color: "white"
                font.pixelSize: Theme.fontSize.body
                font.weight: 700
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.seed()
            }
        }
    }
}
