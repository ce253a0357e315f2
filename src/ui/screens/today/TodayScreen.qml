pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The home tab: greeting and mascot, today's card, the week's figures and the way to the drift
// bottles. It is the first screen drawn at start, so it loads nothing beyond the shared widgets.
Rectangle {
    id: screen
    objectName: "todayScreen"

    required property Router router
    required property string route

    color: Theme.colors.bg

    TodayViewModel {
        id: model
    }

    // Coming back to the tab (a closed record screen, a new day) shows the journal as it is now.
    onVisibleChanged: {
        if (screen.visible)
            model.refresh();
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.height + Theme.spacing.lg + Theme.spacing.xxl
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Theme.spacing.lg
            y: Theme.spacing.lg
            width: parent.width - 2 * Theme.spacing.lg

            // Brand on the left, today's date on the right.
            Item {
                width: parent.width
                height: Math.max(brand.height, dateText.height)

                Row {
                    id: brand
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6

                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Aurelo"
                        color: Theme.colors.text
                        font.pixelSize: Theme.fontSize.subtitle
                        font.weight: 800
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "sunny"
                        color: Theme.colors.brand
                        size: 18
                    }
                }
                AppText {
                    id: dateText
                    objectName: "todayDate"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: model.dateText
                    color: Theme.colors.textMuted
                    font.pixelSize: Theme.fontSize.body
                }
            }

            Item {
                width: 1
                height: Theme.spacing.xl
            }

            // Greeting on the left, the mascot on the right.
            Item {
                width: parent.width
                height: Math.max(greetingColumn.height, mascot.height)

                Column {
                    id: greetingColumn
                    anchors.left: parent.left
                    anchors.right: mascot.left
                    anchors.rightMargin: Theme.spacing.md
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2

                    AppText {
                        objectName: "todayGreeting"
                        width: parent.width
                        text: model.greeting
                        color: Theme.colors.text
                        font.pixelSize: Theme.fontSize.title
                        font.weight: 800
                    }
                    AppText {
                        width: parent.width
                        text: model.question
                        color: Theme.colors.textMuted
                        font.pixelSize: Theme.fontSize.body
                    }
                    AppText {
                        objectName: "todayCompanion"
                        width: parent.width
                        visible: model.companionLine !== ""
                        text: model.companionLine
                        color: Theme.colors.brand
                        font.pixelSize: Theme.fontSize.caption
                        // Hidden, it still measures its font: the plain weight costs no font engine.
                        font.weight: model.companionLine !== "" ? 600 : Font.Normal
                    }
                }
                InteractiveMascot {
                    id: mascot
                    objectName: "todayMascot"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    size: 78
                    mood: model.mascotMood
                    color: model.mascotColor
                }
            }

            Item {
                width: 1
                height: Theme.spacing.xl
            }

            // Today's card, then the week and the bottles: one column on a phone, two side by
            // side on a wide window.
            Grid {
                id: cards
                readonly property real cellWidth: (cards.width - (cards.columns - 1)
                                                   * cards.columnSpacing) / cards.columns
                width: parent.width
                columns: WindowLayout.cardColumns
                columnSpacing: Theme.spacing.xl

                Column {
                    width: cards.cellWidth

                    Card {
                        objectName: model.recorded ? "todayRecordedCard" : "todayEmptyCard"
                        width: parent.width

                        // One child, so the card takes its size; only one of the two forms shows.
                        Column {
                            width: parent.width

                            // Only the form shown is made, and so only the font engines it
                            // draws. By address: Qt 6.4 will not let a loader make a bound
                            // inline component.
                            Loader {
                                width: parent.width
                                visible: model.recorded
                                active: model.recorded
                                Component.onCompleted: setSource("TodayRecordedForm.qml", {
                                    model: model,
                                    router: screen.router
                                })
                            }

                            Loader {
                                width: parent.width
                                visible: !model.recorded
                                active: !model.recorded
                                Component.onCompleted: setSource("TodayEmptyForm.qml", {
                                    model: model,
                                    router: screen.router
                                })
                            }
                        }
                    }
                }
                Column {
                    width: cards.cellWidth

                    // Under today's card on a phone, beside it on a wide window.
                    Item {
                        width: 1
                        height: WindowLayout.cardColumns === 1 ? Theme.spacing.xl : 0
                    }
                    AppText {
                        text: model.weekLabel
                        color: Theme.colors.text
                        font.pixelSize: Theme.fontSize.subtitle
                        font.weight: 700
                    }
                    Item {
                        width: 1
                        height: Theme.spacing.md
                    }

                    Card {
                        objectName: "todayWeekCard"
                        width: parent.width

                        Column {
                            width: parent.width
                            spacing: Theme.spacing.lg

                            Row {
                                width: parent.width

                                Column {
                                    width: parent.width / 2
                                    spacing: 2

                                    Row {
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        spacing: Theme.spacing.xs

                                        Icon {
                                            anchors.verticalCenter: parent.verticalCenter
                                            name: "flame"
                                            color: Theme.colors.brand
                                            size: 20
                                        }
                                        AppText {
                                            objectName: "todayStreak"
                                            text: model.streak
                                            color: Theme.colors.text
                                            font.pixelSize: Theme.fontSize.title
                                            font.weight: 800
                                            wrapMode: Text.NoWrap
                                        }
                                    }
                                    Caption {
                                        text: model.streakLabel
                                    }
                                }
                                Column {
                                    width: parent.width / 2
                                    spacing: 2

                                    AppText {
                                        objectName: "todayAverage"
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        text: model.averageText
                                        color: Theme.colors.text
                                        font.pixelSize: Theme.fontSize.title
                                        font.weight: 800
                                        wrapMode: Text.NoWrap
                                    }
                                    Caption {
                                        text: model.weekMeanLabel
                                    }
                                }
                            }
                            AppText {
                                objectName: "todayMilestone"
                                width: parent.width
                                visible: model.milestoneLine !== ""
                                text: model.milestoneLine
                                horizontalAlignment: Text.AlignHCenter
                                color: Theme.colors.brand
                                font.pixelSize: Theme.fontSize.caption
                                font.weight: model.milestoneLine !== "" ? 700 : Font.Normal
                            }
                        }
                    }

                    Item {
                        width: 1
                        height: Theme.spacing.lg
                    }

                    TodayReviewCard {
                        width: parent.width
                        visible: model.reviewYear !== 0
                        title: model.reviewTitle
                        hint: model.reviewHint
                        onOpen: screen.router.push(model.reviewPath)
                    }
                    Item {
                        width: 1
                        height: Theme.spacing.lg
                        visible: model.reviewYear !== 0
                    }

                    Card {
                        id: bottlesCard
                        objectName: "todayBottles"
                        width: parent.width
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: model.bottlesLabel
                        Accessible.description: model.bottlesHint
                        Accessible.focusable: true
                        Accessible.onPressAction: bottlesCard.open()
                        Keys.onSpacePressed: bottlesCard.open()
                        Keys.onReturnPressed: bottlesCard.open()
                        Keys.onEnterPressed: bottlesCard.open()

                        function open() {
                            screen.router.push(model.bottlesPath);
                        }

                        Item {
                            width: parent.width
                            implicitHeight: bottleRow.implicitHeight

                            Row {
                                id: bottleRow
                                width: parent.width
                                spacing: Theme.spacing.md

                                Icon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "mail-outline"
                                    color: Theme.colors.brand
                                    size: 26
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - 26 - 18 - 2 * parent.spacing
                                    spacing: 2

                                    AppText {
                                        width: parent.width
                                        text: model.bottlesLabel
                                        color: Theme.colors.text
                                        font.pixelSize: Theme.fontSize.body
                                        font.weight: 700
                                    }
                                    AppText {
                                        width: parent.width
                                        text: model.bottlesHint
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
                                shown: bottlesCard.activeFocus
                                radius: Theme.radius.xl + 3
                                anchors.margins: -Theme.spacing.xl - 3
                            }
                            // The whole card, its padding included, is pressable.
                            MouseArea {
                                anchors.fill: parent
                                anchors.margins: -Theme.spacing.xl
                                onClicked: bottlesCard.open()
                            }
                        }
                    }
                }
            }
        }
    }

    component Caption: AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.caption
        wrapMode: Text.NoWrap
    }
}
