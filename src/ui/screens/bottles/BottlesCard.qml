pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The bottle on show: its glyph, its text and the like, comment and report actions.
Card {
    id: card
    objectName: "bottleCard"

    required property BottlesViewModel model

    Column {
        width: parent.width

        Icon {
            name: "mail-open-outline"
            color: Theme.colors.brand
            size: 22
        }
        AppText {
            objectName: "bottleContent"
            width: parent.width
            topPadding: Theme.spacing.md
            text: card.model.bottleContent
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            lineHeightMode: Text.FixedHeight
            lineHeight: 28
        }
        Item { width: 1; height: Theme.spacing.lg }
        Row {
            spacing: Theme.spacing.xl

            Row {
                objectName: "bottleLike"
                spacing: 4
                Accessible.role: Accessible.Button
                Accessible.name: card.model.likeLabel

                Icon {
                    objectName: "bottleLikeIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.model.liked ? "heart" : "heart-outline"
                    color: card.model.liked ? Theme.colors.liked : Theme.colors.textMuted
                    size: 20
                }
                AppText {
                    objectName: "bottleLikeCount"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.model.likeCount
                    color: Theme.colors.textMuted
                    font.pixelSize: Theme.fontSize.caption
                }
                TapHandler {
                    margin: 8
                    onTapped: card.model.like()
                }
            }
            Row {
                objectName: "bottleComments"
                spacing: 4
                Accessible.role: Accessible.Button
                Accessible.name: card.model.commentsLabel

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chatbubble-outline"
                    color: Theme.colors.textMuted
                    size: 18
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.model.commentsLabel
                    color: Theme.colors.textMuted
                    font.pixelSize: Theme.fontSize.caption
                }
                TapHandler {
                    margin: 8
                    onTapped: card.model.openComments()
                }
            }
            Icon {
                objectName: "bottleReport"
                anchors.verticalCenter: parent.verticalCenter
                name: "flag-outline"
                color: Theme.colors.textMuted
                size: 18
                activeFocusOnTab: true
                Accessible.focusable: true
                Accessible.onPressAction: card.model.report()
                Keys.onSpacePressed: card.model.report()
                Keys.onReturnPressed: card.model.report()
                Keys.onEnterPressed: card.model.report()
                Accessible.role: Accessible.Button
                Accessible.name: card.model.reportLabel

                FocusRing {
                    shown: parent.activeFocus
                }
                TapHandler {
                    margin: 8
                    onTapped: card.model.report()
                }
            }
        }
    }
}
