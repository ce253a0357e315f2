// Not bound: the sections are made by loaders, which bound components forbid.
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The analysis tab: the journal as figures for the last seven days, this month or this year.
// The insight card of the period stands above the figures; an empty journal shows only the period
// switch and an offer of demo data.
Rectangle {
    id: screen
    objectName: "analysisScreen"

    required property Router router
    required property string route

    color: Theme.colors.bg
    focus: true
    Keys.onLeftPressed: model.goBack()
    Keys.onRightPressed: model.goForward()

    AnalysisViewModel {
        id: model
    }

    Flickable {
        objectName: "analysisScroll"
        anchors.fill: parent
        contentHeight: column.height + Theme.spacing.lg + Theme.spacing.xxl
        boundsBehavior: Flickable.StopAtBounds

        // A sideways swipe on a touch pad pages; the vertical scroll stays the Flickable's.
        WheelHandler {
            orientation: Qt.Horizontal
            target: null
            onWheel: event => model.horizontalScroll(event.angleDelta.x, event.phase)
        }

        Column {
            id: column
            x: Theme.spacing.lg
            y: Theme.spacing.lg
            width: parent.width - 2 * Theme.spacing.lg

            AppText {
                objectName: "analysisTitle"
                text: model.titleLabel
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.title
                font.weight: 800
            }
            Item { width: 1; height: Theme.spacing.lg }
            AnalysisPeriodSwitch {
                width: parent.width
                periods: model.periods
                current: model.period
                onSelected: key => model.period = key
            }
            Item { width: 1; height: Theme.spacing.md; visible: model.hasEntries }
            AnalysisSpanPager {
                width: parent.width
                visible: model.hasEntries
                paging: model
            }
            Item { width: 1; height: Theme.spacing.lg }

            AnalysisEmptyCard {
                width: parent.width
                visible: !model.hasEntries
                title: model.emptyTitle
                hint: model.emptyHint
                buttonText: model.seedDemoLabel
                onSeed: model.seedDemo()
            }

            // The section of the selected period; only that one is built.
            Column {
                width: parent.width
                visible: model.hasEntries

                InsightCard {
                    width: parent.width
                    period: model.period
                    shownDate: model.shownDate
                    router: screen.router
                }
                Item { width: 1; height: Theme.spacing.lg }

                Loader {
                    width: parent.width
                    active: model.period === "week"
                    visible: active
                    sourceComponent: Component {
                        AnalysisWeekSection { figures: model.week }
                    }
                }
                Loader {
                    width: parent.width
                    active: model.period === "month"
                    visible: active
                    sourceComponent: Component {
                        AnalysisMonthSection { figures: model.month }
                    }
                }
                Loader {
                    width: parent.width
                    active: model.period === "year"
                    visible: active
                    sourceComponent: Component {
                        AnalysisYearSection { figures: model.year }
                    }
                }

                Item { width: 1; height: Theme.spacing.lg }
                AnalysisTagDifferencesCard {
                    width: parent.width
                    figures: model.tagDifferences
                    router: screen.router
                }

                Item { width: 1; height: Theme.spacing.xl; visible: model.showDemoLink }
                AppText {
                    objectName: "analysisDemoLink"
                    width: parent.width
                    visible: model.showDemoLink
                    horizontalAlignment: Text.AlignHCenter
                    text: model.demoLinkLabel
                    color: Theme.colors.brand
                    font.pixelSize: Theme.fontSize.caption
                    font.weight: 600
                    Accessible.role: Accessible.Link
                    Accessible.name: text
                    Accessible.focusable: true
                    Accessible.onPressAction: model.seedDemo()
                    activeFocusOnTab: visible
                    Keys.onSpacePressed: model.seedDemo()
                    Keys.onReturnPressed: model.seedDemo()
                    Keys.onEnterPressed: model.seedDemo()

                    FocusRing { shown: parent.activeFocus }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: model.seedDemo()
                    }
                }
            }
        }
    }

    // After demo data: what was made, and the way to take it back.
    Rectangle {
        id: demoNotice
        objectName: "analysisDemoNotice"
        visible: model.demoNotice.length > 0
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacing.lg
        width: Math.min(parent.width - 2 * Theme.spacing.lg, noticeRow.implicitWidth
                        + 2 * Theme.spacing.lg)
        height: noticeRow.implicitHeight + 2 * Theme.spacing.sm
        radius: Theme.radius.pill
        color: Theme.colors.text

        Row {
            id: noticeRow
            anchors.centerIn: parent
            spacing: Theme.spacing.md

            AppText {
                objectName: "analysisDemoNoticeText"
                anchors.verticalCenter: parent.verticalCenter
                text: model.demoNotice
                color: Theme.colors.bg
                font.pixelSize: Theme.fontSize.caption
                wrapMode: Text.NoWrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            AbstractButton {
                id: undo
                objectName: "analysisDemoUndo"
                anchors.verticalCenter: parent.verticalCenter
                topPadding: Theme.spacing.xs
                bottomPadding: Theme.spacing.xs
                leftPadding: Theme.spacing.sm
                rightPadding: Theme.spacing.sm
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: model.undoLabel
                Accessible.onPressAction: undo.clicked()
                onClicked: model.undoDemo()

                background: Item {
                    FocusRing {
                        shown: undo.activeFocus
                        border.color: Theme.colors.bg
                    }
                }
                contentItem: AppText {
                    text: model.undoLabel
                    color: Theme.colors.brand
                    font.pixelSize: Theme.fontSize.caption
                    font.weight: 700
                    wrapMode: Text.NoWrap
                }
            }
        }
    }

    AppDialog {
        id: demoDialog
        objectName: "analysisDemoDialog"
        title: model.dialogs.title
        message: model.dialogs.message
        buttons: model.dialogs.buttons
        onChosen: index => model.dialogs.choose(index)
    }

    Connections {
        target: model.dialogs
        function onRequested() {
            demoDialog.open();
        }
    }
}
