pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// Every compared tag of a period: the difference of the days with it and without it, its 95 %
// interval as a small bar around zero, the days each side rests on, and the plain word on what
// this can and cannot say.
Rectangle {
    id: screen
    objectName: "tagDifferencesScreen"

    required property Router router
    required property string route
    property bool canGoBack: false

    color: Theme.colors.bg
    Keys.onEscapePressed: screen.router.back()

    TagDifferencesViewModel {
        id: model
    }
    // The path it was opened with; a screen pushed later does not change what this one shows.
    Component.onCompleted: model.path = screen.router.topPath

    AbstractButton {
        id: back
        objectName: "tagDifferencesBack"
        x: Theme.spacing.md
        y: Theme.spacing.md
        width: 40
        height: 40
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: model.backLabel
        Accessible.onPressAction: back.clicked()
        onClicked: screen.router.back()
        background: null
        contentItem: Icon {
            name: "chevron-back"
            color: Theme.colors.text
            size: 26
        }

        FocusRing { shown: back.visualFocus }
    }

    Flickable {
        objectName: "tagDifferencesScroll"
        anchors.top: back.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.height + Theme.spacing.xxl
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: column
            x: Theme.spacing.lg
            width: parent.width - 2 * Theme.spacing.lg
            spacing: Theme.spacing.md

            AppText {
                objectName: "tagDifferencesHeading"
                width: parent.width
                text: model.figures.caption
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.title
                font.weight: 800
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            AppText {
                objectName: "tagDifferencesPeriod"
                width: parent.width
                text: model.figures.periodLabel
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.body
            }
            AppText {
                objectName: "tagDifferencesCaveat"
                width: parent.width
                text: model.figures.caveat
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.caption
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            AppText {
                objectName: "tagDifferencesEmpty"
                width: parent.width
                visible: model.figures.rows.length === 0
                topPadding: Theme.spacing.lg
                text: model.emptyHint
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.body
            }

            Repeater {
                model: model.figures.rows

                delegate: Card {
                    id: rowCard
                    required property int index
                    required property var modelData

                    objectName: "tagDifference-" + index
                    width: column.width
                    padding: Theme.spacing.lg
                    Accessible.role: Accessible.StaticText
                    Accessible.name: rowCard.modelData.description

                    Column {
                        width: parent.width
                        spacing: Theme.spacing.xs

                        Item {
                            width: parent.width
                            height: Math.max(tagName.height, leanPill.height)

                            AppText {
                                id: tagName
                                anchors.left: parent.left
                                anchors.right: leanPill.left
                                anchors.rightMargin: Theme.spacing.sm
                                anchors.verticalCenter: parent.verticalCenter
                                text: rowCard.modelData.tag
                                color: Theme.colors.text
                                font.pixelSize: Theme.fontSize.body
                                font.weight: 700
                                elide: Text.ElideRight
                            }
                            Rectangle {
                                id: leanPill
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: leanText.implicitWidth + 2 * Theme.spacing.sm
                                height: leanText.implicitHeight + 6
                                radius: Theme.radius.pill
                                color: rowCard.modelData.lean > 0 ? Theme.colors.highTagsFill
                                     : rowCard.modelData.lean < 0 ? Theme.colors.lowTagsFill
                                     : Theme.colors.bg

                                AppText {
                                    id: leanText
                                    objectName: "tagDifferenceLean-" + rowCard.index
                                    anchors.centerIn: parent
                                    text: rowCard.modelData.leanLabel
                                    color: Theme.colors.text
                                    font.pixelSize: 11
                                    font.weight: 700
                                }
                            }
                        }
                        AppText {
                            objectName: "tagDifferenceText-" + rowCard.index
                            width: parent.width
                            text: rowCard.modelData.differenceText + "  ·  "
                                  + rowCard.modelData.intervalText
                            color: Theme.colors.text
                            font.pixelSize: Theme.fontSize.caption
                        }
                        // The interval around zero: the middle line is no difference.
                        Item {
                            width: parent.width
                            height: 14

                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width
                                height: 2
                                radius: 1
                                color: Theme.border.color
                            }
                            Rectangle {
                                x: parent.width / 2 - 1
                                width: 2
                                height: parent.height
                                color: Theme.colors.textMuted
                            }
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                x: rowCard.modelData.low * parent.width
                                width: Math.max(4, (rowCard.modelData.high - rowCard.modelData.low)
                                                       * parent.width)
                                height: 6
                                radius: 3
                                color: rowCard.modelData.lean < 0 ? Theme.colors.danger
                                                                  : Theme.colors.brand
                                opacity: rowCard.modelData.lean === 0 ? 0.45 : 1
                            }
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                x: rowCard.modelData.point * parent.width - 5
                                width: 10
                                height: 10
                                radius: 5
                                color: Theme.colors.text
                            }
                        }
                        AppText {
                            width: parent.width
                            text: rowCard.modelData.meansText
                            color: Theme.colors.textMuted
                            font.pixelSize: 11
                        }
                    }
                }
            }

            AppText {
                objectName: "tagDifferencesMethod"
                width: parent.width
                topPadding: Theme.spacing.md
                text: model.figures.method
                color: Theme.colors.textMuted
                font.pixelSize: 11
            }
        }
    }
}
