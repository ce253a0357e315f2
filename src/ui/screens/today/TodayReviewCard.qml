import QtQuick
import Aurelo

// A quiet card from 20 December to the end of January that leads to the report of the year just
// ending or ended. The whole card presses: by mouse, Tab and Enter or Space, or a screen reader.
Card {
    id: root
    objectName: "todayReview"

    property string title
    property string hint
    signal open()

    color: Theme.colors.surfaceWarm
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.description: root.hint
    Accessible.focusable: true
    Accessible.onPressAction: root.open()
    Keys.onSpacePressed: root.open()
    Keys.onReturnPressed: root.open()
    Keys.onEnterPressed: root.open()

    Item {
        width: parent.width
        implicitHeight: row.implicitHeight

        Row {
            id: row
            width: parent.width
            spacing: Theme.spacing.md

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "sparkles"
                color: Theme.colors.brand
                size: 22
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 22 - 18 - 2 * parent.spacing
                spacing: 2

                AppText {
                    objectName: "todayReviewTitle"
                    width: parent.width
                    text: root.title
                    color: Theme.colors.text
                    font.pixelSize: Theme.fontSize.body
                    font.weight: 700
                }
                AppText {
                    width: parent.width
                    text: root.hint
                    color: Theme.colors.textMuted
                    font.pixelSize: Theme.fontSize.caption
                }
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-forward"
                color: Theme.colors.textMuted
                size: 18
            }
        }
        // Round the card, not its padded content.
        FocusRing {
            shown: root.activeFocus
            radius: Theme.radius.xl + 3
            anchors.margins: -Theme.spacing.xl - 3
        }
        // The whole card, its padding included, is pressable.
        MouseArea {
            anchors.fill: parent
            anchors.margins: -Theme.spacing.xl
            onClicked: root.open()
        }
    }
}
