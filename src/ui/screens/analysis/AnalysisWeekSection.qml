pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The seven days ending today: the summary with its bars, the happiest and lowest day, and the
// most used tags.
CardColumns {
    id: root
    objectName: "weekSection"

    required property AnalysisWeekSectionModel figures

    // Two columns of cards on a wide window; a phone's one column otherwise.
    columns: WindowLayout.cardColumns
    spacing: Theme.spacing.lg

    Card {
        Column {
            width: parent.width

            AnalysisCardCaption { text: root.figures.caption }
            Item { width: 1; height: Theme.spacing.sm }
            Row {
                width: parent.width

                Repeater {
                    model: [
                        { name: "weekMean", value: root.figures.mean,
                          label: root.figures.meanLabel },
                        { name: "weekRecordedDays", value: String(root.figures.recordedDays),
                          label: root.figures.daysLabel }
                    ]

                    delegate: Column {
                        id: figure

                        required property var modelData

                        width: parent.width / 2
                        spacing: Theme.spacing.xs

                        AppText {
                            objectName: figure.modelData.name
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: figure.modelData.value
                            color: Theme.colors.text
                            font.pixelSize: Theme.fontSize.title
                            font.weight: 800
                        }
                        AppText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: figure.modelData.label
                            color: Theme.colors.textMuted
                            font.pixelSize: Theme.fontSize.caption
                        }
                    }
                }
            }
            Item { width: 1; height: Theme.spacing.lg }
            AnalysisBarChart {
                objectName: "weekBars"
                width: parent.width
                bars: root.figures.days
            }
        }
    }

    Card {
        objectName: "weekHighlightCard"
        visible: root.figures.recordedDays > 0

        Column {
            width: parent.width

            AnalysisCardCaption { text: root.figures.highlightCaption }
            Item { width: 1; height: Theme.spacing.md }
            AnalysisDayLabel { text: root.figures.happiestLabel }
            AnalysisDayRow {
                objectName: "weekHappiest"
                width: parent.width
                row: root.figures.happiest
            }
            Column {
                width: parent.width
                visible: root.figures.lowest.score > 0

                Item { width: 1; height: Theme.spacing.md }
                AnalysisDayLabel { text: root.figures.lowestLabel }
                AnalysisDayRow {
                    objectName: "weekLowest"
                        width: parent.width
                    row: root.figures.lowest
                }
            }
        }
    }

    Card {
        objectName: "weekTagsCard"
        visible: root.figures.tags.length > 0

        Column {
            width: parent.width

            AnalysisCardCaption { text: root.figures.tagsCaption }
            Item { width: 1; height: Theme.spacing.md }
            Flow {
                width: parent.width
                spacing: Theme.spacing.sm

                Repeater {
                    model: root.figures.tags

                    delegate: AnalysisTagPill {
                        required property string modelData
                        text: modelData
                    }
                }
            }
        }
    }
}
