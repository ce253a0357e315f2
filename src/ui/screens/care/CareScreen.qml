// Not bound: made by the frame's loader.
import QtQuick
import Aurelo

// After a very low day: thanks, a few words of comfort, three small things to try, and the one
// way out. No close control: only its button leaves it.
Rectangle {
    id: screen
    objectName: "careScreen"

    required property Router router
    required property string route
    property bool canGoBack: false

    color: Theme.colors.bg

    CareViewModel {
        id: model
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + Theme.spacing.xl + Theme.spacing.xxl
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Theme.spacing.xl
            y: Theme.spacing.xl
            width: parent.width - 2 * Theme.spacing.xl

            SunMascot {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 84
                mood: "care"
            }
            Item { width: 1; height: Theme.spacing.lg }
            AppText {
                objectName: "careTitle"
                width: parent.width
                text: model.title
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.title
                font.weight: 800
            }
            Item { width: 1; height: Theme.spacing.md }
            AppText {
                width: parent.width
                text: model.message
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
                lineHeightMode: Text.FixedHeight
                lineHeight: 26
            }
            Item { width: 1; height: Theme.spacing.xl }
            AppText {
                text: model.sectionLabel
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
                font.weight: 700
            }
            Item { width: 1; height: Theme.spacing.sm }

            Repeater {
                model: model.suggestions

                delegate: Column {
                    id: suggestion

                    required property int index
                    required property var modelData

                    width: column.width

                    Item { width: 1; height: Theme.spacing.sm }
                    Card {
                        objectName: "careSuggestion-" + suggestion.index
                        width: parent.width
                        topPadding: Theme.spacing.lg
                        bottomPadding: Theme.spacing.lg

                        Row {
                            width: parent.width
                            spacing: Theme.spacing.md

                            Icon {
                                objectName: "careSuggestionIcon-" + suggestion.index
                                anchors.verticalCenter: parent.verticalCenter
                                name: suggestion.modelData.icon
                                color: Theme.colors.brand
                                size: 22
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 22 - Theme.spacing.md
                                spacing: 2

                                AppText {
                                    width: parent.width
                                    text: suggestion.modelData.title
                                    color: Theme.colors.text
                                    font.pixelSize: Theme.fontSize.body
                                    font.weight: 700
                                }
                                AppText {
                                    width: parent.width
                                    text: suggestion.modelData.desc
                                    color: Theme.colors.textMuted
                                    font.pixelSize: Theme.fontSize.caption
                                    lineHeightMode: Text.FixedHeight
                                    lineHeight: 18
                                }
                            }
                        }
                    }
                }
            }

            Item { width: 1; height: Theme.spacing.lg }
            Card {
                objectName: "careHotline"
                width: parent.width
                padding: Theme.spacing.lg
                color: Theme.colors.surfaceWarm
                borderColor: Theme.colors.line

                Column {
                    width: parent.width
                    spacing: Theme.spacing.xs

                    AppText {
                        objectName: "careHotlineText"
                        width: parent.width
                        text: model.hotlineLinked
                        textFormat: Text.StyledText
                        linkColor: Theme.colors.brand
                        color: Theme.colors.textMuted
                        font.pixelSize: Theme.fontSize.caption
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 20
                        Accessible.name: model.hotline
                        onLinkActivated: link => model.copyNumber(link)

                        HoverHandler {
                            cursorShape: parent.hoveredLink.length > 0 ? Qt.PointingHandCursor
                                                                        : Qt.ArrowCursor
                        }
                    }
                    AppText {
                        objectName: "careCopied"
                        opacity: model.copiedNumber.length > 0 ? 1 : 0
                        anchors.right: parent.right
                        text: model.copiedLabel
                        color: Theme.colors.brand
                        font.pixelSize: Theme.fontSize.caption
                        font.weight: 700
                    }
                }
            }

            Item { width: 1; height: Theme.spacing.xl }
            Rectangle {
                objectName: "careDone"
                width: parent.width
                height: doneText.implicitHeight + 2 * Theme.spacing.md
                radius: Theme.radius.pill
                color: Theme.colors.brand
                Accessible.role: Accessible.Button
                Accessible.name: model.doneLabel

                AppText {
                    id: doneText
                    anchors.centerIn: parent
                    text: model.doneLabel
                    color: "white"
                    font.pixelSize: Theme.fontSize.body
                    font.weight: 700
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: screen.router.replace(model.donePath())
                }
            }
        }
    }
}
