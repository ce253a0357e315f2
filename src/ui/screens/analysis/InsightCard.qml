pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The insight of the shown span on the warm card: the invitation to sign in, the request
// under way, the stored insight or the offer to make one; the last failure under any of them.
Card {
    id: root
    objectName: "insightCard"

    property alias period: card.period
    property alias shownDate: card.shownDate
    property alias router: card.router

    color: Theme.colors.surfaceWarm

    InsightCardModel {
        id: card
    }

    Column {
        width: parent.width

        // Header: sparkles and the period's title; the badge of a stored insight at the right.
        Item {
            width: parent.width
            height: Math.max(heading.height, badge.height)

            Row {
                id: heading
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "sparkles"
                    color: Theme.colors.brand
                    size: 16
                }
                AppText {
                    objectName: "insightTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.title
                    color: Theme.colors.text
                    font.pixelSize: Theme.fontSize.body
                    font.weight: 800
                }
            }
            Rectangle {
                id: badge
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: card.hasInsight
                width: badgeLabel.implicitWidth + 2 * 10
                height: badgeLabel.implicitHeight + 2 * 3
                radius: Theme.radius.pill
                color: Theme.colors.brandSoft

                AppText {
                    id: badgeLabel
                    objectName: "insightBadge"
                    anchors.centerIn: parent
                    text: card.badge
                    color: Theme.colors.text
                    font.pixelSize: 11
                    font.weight: 700
                }
            }
        }

        // Signed out: the invitation.
        Column {
            objectName: "insightSignedOut"
            width: parent.width
            visible: card.state === InsightCardModel.SignedOut

            PromptText { text: card.signedOutHint }
            Item { width: 1; height: Theme.spacing.lg }
            InsightCardButton {
                objectName: "insightSignIn"
                // A phone's full-width pill; on a wide window no wider than its words need.
                width: WindowLayout.wide ? Math.min(parent.width, 360) : parent.width
                title: card.signInLabel
                onClicked: card.openSignIn()
            }
            Item { width: 1; height: Theme.spacing.sm }
            InsightCardButton {
                objectName: "insightLocalSummary"
                width: WindowLayout.wide ? Math.min(parent.width, 360) : parent.width
                quiet: true
                title: card.localSummaryLabel
                onClicked: card.summariseLocally()
            }
        }

        // A request under way.
        Column {
            objectName: "insightBusy"
            width: parent.width
            visible: card.state === InsightCardModel.Busy
            topPadding: Theme.spacing.xl
            bottomPadding: Theme.spacing.xl
            spacing: Theme.spacing.sm

            AppBusyIndicator {
                anchors.horizontalCenter: parent.horizontalCenter
                color: Theme.colors.brand
            }
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: card.busyHint
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
            }
        }

        // The stored insight, when it was made, and the way to make it again.
        Column {
            objectName: "insightStored"
            width: parent.width
            visible: card.state === InsightCardModel.Stored

            AppText {
                objectName: "insightText"
                width: parent.width
                topPadding: Theme.spacing.md
                text: card.insightText
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
                lineHeightMode: Text.FixedHeight
                lineHeight: 26
            }
            Item { width: 1; height: Theme.spacing.lg }
            Item {
                width: parent.width
                height: Math.max(meta.height, regenerate.height)

                AppText {
                    id: meta
                    objectName: "insightMeta"
                    anchors.left: parent.left
                    anchors.right: regenerate.left
                    anchors.rightMargin: Theme.spacing.sm
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.metaLine
                    color: Theme.colors.textMuted
                    font.pixelSize: 11
                }
                AbstractButton {
                    id: regenerate
                    objectName: "insightRegenerate"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: regenerateRow.width
                    height: regenerateRow.height
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: card.regenerateLabel
                    // The control's own press action does not click it on Qt 6.4.
                    Accessible.onPressAction: regenerate.clicked()
                    onClicked: card.regenerate()
                    background: null

                    FocusRing { shown: regenerate.visualFocus }
                    Row {
                        id: regenerateRow
                        spacing: 4

                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "refresh"
                            color: Theme.colors.brand
                            size: 14
                        }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: card.regenerateLabel
                            color: Theme.colors.brand
                            font.pixelSize: Theme.fontSize.caption
                            font.weight: 700
                        }
                    }
                    MouseArea {
                        // A press a little beside the control still counts.
                        anchors.fill: parent
                        anchors.margins: -8
                        onClicked: regenerate.clicked()
                    }
                }
            }
        }

        // Nothing stored yet: the offer.
        Column {
            objectName: "insightPrompt"
            width: parent.width
            visible: card.state === InsightCardModel.Prompt

            PromptText { text: card.promptHint }
            Item { width: 1; height: Theme.spacing.lg }
            InsightCardButton {
                objectName: "insightGenerate"
                // A phone's full-width pill; on a wide window no wider than its words need.
                width: WindowLayout.wide ? Math.min(parent.width, 360) : parent.width
                glyph: "sparkles"
                title: card.generateLabel
                onClicked: card.generate()
            }
        }

        AppText {
            objectName: "insightError"
            width: parent.width
            visible: card.errorMessage !== ""
            topPadding: Theme.spacing.md
            text: card.errorMessage
            color: Theme.colors.danger
            font.pixelSize: Theme.fontSize.caption
        }
    }

    component PromptText: AppText {
        width: parent.width
        topPadding: Theme.spacing.md
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.caption + 1
        lineHeightMode: Text.FixedHeight
        lineHeight: 20
    }
}
