pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// "和心情有关的事": the clear tags of the period in one line, and the way to all of them.
Card {
    id: card
    objectName: "tagDifferencesCard"

    required property AnalysisTagDifferences figures
    required property Router router

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: card.figures.caption
    Accessible.description: card.figures.summary
    Accessible.focusable: true
    Accessible.onPressAction: card.open()
    Keys.onSpacePressed: card.open()
    Keys.onReturnPressed: card.open()
    Keys.onEnterPressed: card.open()

    function open() {
        card.router.push(card.figures.screenPath);
    }

    Item {
        width: parent.width
        implicitHeight: row.implicitHeight

        Row {
            id: row
            width: parent.width
            spacing: Theme.spacing.md

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "pricetag-outline"
                color: Theme.colors.brand
                size: 22
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 22 - 18 - 2 * parent.spacing
                spacing: 2

                AppText {
                    objectName: "tagDifferencesTitle"
                    width: parent.width
                    text: card.figures.caption
                    color: Theme.colors.text
                    font.pixelSize: Theme.fontSize.body
                    font.weight: 700
                }
                AppText {
                    objectName: "tagDifferencesSummary"
                    width: parent.width
                    text: card.figures.summary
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
        FocusRing {
            shown: card.activeFocus
            radius: Theme.radius.xl + 3
            anchors.margins: -Theme.spacing.xl - 3
        }
        // The whole card, its padding included, is pressable.
        MouseArea {
            anchors.fill: parent
            anchors.margins: -Theme.spacing.xl
            onClicked: card.open()
        }
    }
}
