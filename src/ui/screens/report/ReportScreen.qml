pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The yearly report: one calendar year in large figures between two mascots, or a word of
// encouragement while the year has no entry. Its close control leads back; the switch in its
// header (and ← / →) goes to the other years that have entries.
Rectangle {
    id: screen
    objectName: "reportScreen"

    required property Router router
    required property string route
    property bool canGoBack: false

    color: Theme.colors.bg
    focus: true
    Keys.onLeftPressed: model.goBack()
    Keys.onRightPressed: model.goForward()

    ReportViewModel {
        id: model
    }
    // The path it was opened with; a screen pushed later does not change what this one shows.
    Component.onCompleted: model.path = screen.router.topPath

    Item {
        id: topRow
        width: parent.width
        height: close.height + 2 * Theme.spacing.md

        Icon {
            id: close
            objectName: "reportClose"
            x: Theme.spacing.lg
            y: Theme.spacing.md
            name: "close"
            color: Theme.colors.textMuted
            size: 26
            Accessible.role: Accessible.Button
            Accessible.name: model.closeLabel
            Accessible.focusable: true
            Accessible.onPressAction: screen.router.back()
            activeFocusOnTab: true
            Keys.onSpacePressed: screen.router.back()
            Keys.onReturnPressed: screen.router.back()
            Keys.onEnterPressed: screen.router.back()

            FocusRing { shown: close.activeFocus }
            MouseArea {
                anchors.fill: parent
                anchors.margins: -10
                onClicked: screen.router.back()
            }
        }

        Row {
            objectName: "reportYearSwitch"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.verticalCenter: close.verticalCenter
            spacing: Theme.spacing.sm
            visible: model.canGoBack || model.canGoForward

            PagerArrow {
                id: yearBack
                objectName: "reportBack"
                anchors.verticalCenter: parent.verticalCenter
                glyph: "chevron-back"
                text: model.backLabel
                enabled: model.canGoBack
                fallbackFocus: yearForward
                onClicked: model.goBack()
            }
            AppText {
                objectName: "reportYearTitle"
                anchors.verticalCenter: parent.verticalCenter
                text: model.yearTitle
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.body
                font.weight: 700
            }
            PagerArrow {
                id: yearForward
                objectName: "reportForward"
                anchors.verticalCenter: parent.verticalCenter
                glyph: "chevron-forward"
                text: model.forwardLabel
                enabled: model.canGoForward
                fallbackFocus: yearBack
                onClicked: model.goForward()
            }
        }
    }

    Column {
        objectName: "reportEmpty"
        visible: !model.hasEntries
        anchors.centerIn: emptyArea
        width: emptyArea.width - 2 * Theme.spacing.lg
        spacing: Theme.spacing.md

        SunMascot {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 96
            mood: "calm"
        }
        AppText {
            objectName: "reportEmptyTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: model.emptyTitle
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            font.weight: 700
        }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: model.emptyHint
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.body
        }
    }
    Item {
        id: emptyArea
        anchors.top: topRow.bottom
        anchors.bottom: parent.bottom
        width: parent.width
    }

    Flickable {
        objectName: "reportScroll"
        visible: model.hasEntries
        anchors.top: topRow.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: report.height + Theme.spacing.xxl
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: report
            x: Theme.spacing.lg
            width: parent.width - 2 * Theme.spacing.lg

            // Opening
            Item { width: 1; height: Theme.spacing.xl }
            SunMascot {
                objectName: "reportMascot"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 110
                mood: model.mascotMood
                color: model.meanColor
            }
            Item { width: 1; height: Theme.spacing.md }
            AppText {
                objectName: "reportYear"
                anchors.horizontalCenter: parent.horizontalCenter
                text: model.year
                color: Theme.colors.text
                font.pixelSize: 52
                font.weight: 900
            }
            Item { width: 1; height: Theme.spacing.xs }
            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: model.subtitleLabel
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.subtitle
            }
            Item { width: 1; height: Theme.spacing.xl }

            // The cards, each spacing.lg under the one above.
            Item { width: 1; height: Theme.spacing.lg }
            ReportCard {
                objectName: "reportDays"
                width: parent.width
                lead: model.daysLeadLabel
                figure: model.days
                unit: model.daysUnitLabel
                closing: model.daysClosingLabel
            }
            Item { width: 1; height: Theme.spacing.lg }
            ReportCard {
                objectName: "reportMean"
                width: parent.width
                color: model.meanSoftColor
                lead: model.meanLeadLabel
                figure: model.mean
                figureColor: model.meanColor
                closing: model.meanLabel
            }
            Item { width: 1; height: Theme.spacing.lg; visible: tagsCard.visible }
            ReportCard {
                id: tagsCard
                objectName: "reportTags"
                width: parent.width
                visible: model.tags.length > 0
                lead: model.tagsLeadLabel

                Column {
                    width: parent.width

                    Item { width: 1; height: Theme.spacing.md }
                    CenteredFlow {
                        objectName: "reportTagPills"
                        width: parent.width
                        height: implicitHeight
                        spacing: Theme.spacing.sm

                        Repeater {
                            model: model.tags

                            delegate: AnalysisTagPill {
                                required property string modelData
                                text: modelData
                                fontSize: Theme.fontSize.body
                                verticalPadding: 8
                                horizontalPadding: 16
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: Theme.spacing.lg }
            ReportCard {
                objectName: "reportWarmest"
                width: parent.width
                lead: model.warmestLeadLabel

                AnalysisDayRow {
                    objectName: "reportWarmestRow"
                    width: parent.width
                    row: model.warmestDay
                    discSize: 44
                    scoreSize: Theme.fontSize.subtitle
                    noteLines: 3
                }
            }
            Item { width: 1; height: Theme.spacing.lg }
            ReportCard {
                objectName: "reportBestMonth"
                width: parent.width
                lead: model.bestMonthLeadLabel
                figure: model.bestMonth
                unit: model.bestMonthUnitLabel
                closing: model.bestMonthLine
            }

            // Closing
            Item { width: 1; height: Theme.spacing.xl }
            SunMascot {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 88
                mood: "happy"
            }
            Item { width: 1; height: Theme.spacing.lg }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: model.thanksLabel
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.subtitle
                font.weight: 700
            }
            Item { width: 1; height: Theme.spacing.xs }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                // Its sun is an emoji the CJK face also draws, in black.
                textFormat: Text.RichText
                text: EmojiText.markup(model.signOffLabel)
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.body
            }
            Item { width: 1; height: Theme.spacing.xl }
        }
    }
}
