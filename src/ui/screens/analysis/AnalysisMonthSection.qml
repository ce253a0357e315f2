pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The shown calendar month: its calendar, the tags of its good and bad days, and how often
// each score was given.
CardColumns {
    id: root
    objectName: "monthSection"

    required property AnalysisMonthSectionModel figures

    // Two columns of cards on a wide window; a phone's one column otherwise.
    columns: WindowLayout.cardColumns
    spacing: Theme.spacing.lg

    Card {
        Column {
            width: parent.width

            Item {
                width: parent.width
                height: Math.max(caption.implicitHeight, mean.implicitHeight)

                AnalysisCardCaption {
                    id: caption
                    objectName: "monthCaption"
                    width: parent.width - mean.implicitWidth - Theme.spacing.sm
                    text: root.figures.caption
                }
                AppText {
                    id: mean
                    objectName: "monthMean"
                    anchors.right: parent.right
                    text: root.figures.meanText
                    color: Theme.colors.text
                    font.pixelSize: Theme.fontSize.caption
                    font.weight: 700
                }
            }
            Item { width: 1; height: Theme.spacing.lg }
            MoodCalendar {
                objectName: "moodCalendar"
                width: parent.width
                weekdays: root.figures.weekdays
                cells: root.figures.cells
            }
            Item { width: 1; height: Theme.spacing.md }
            ScoreLegend {
                objectName: "monthLegend"
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }

    Card {
        objectName: "monthAssociationCard"

        Column {
            width: parent.width

            AnalysisCardCaption { text: root.figures.associationCaption }
            Repeater {
                model: [
                    { name: "monthHighTags", label: root.figures.highLabel,
                      tags: root.figures.highTags, fill: Theme.colors.highTagsFill },
                    { name: "monthLowTags", label: root.figures.lowLabel,
                      tags: root.figures.lowTags, fill: Theme.colors.lowTagsFill }
                ]

                delegate: Column {
                    id: association

                    required property var modelData

                    width: parent.width

                    Item { width: 1; height: Theme.spacing.md }
                    Row {
                        objectName: association.modelData.name
                        width: parent.width

                        AppText {
                            id: label
                            width: 72
                            // Level with the text of the first row of pills.
                            topPadding: 6
                            text: association.modelData.label
                            color: Theme.colors.textMuted
                            font.pixelSize: Theme.fontSize.caption
                        }
                        Flow {
                            width: parent.width - label.width
                            spacing: Theme.spacing.sm

                            Repeater {
                                model: association.modelData.tags

                                delegate: AnalysisTagPill {
                                    required property string modelData
                                    text: modelData
                                    color: association.modelData.fill
                                }
                            }
                            AppText {
                                visible: association.modelData.tags.length === 0
                                topPadding: 6
                                text: root.figures.noTagsLabel
                                color: Theme.colors.textMuted
                                font.pixelSize: Theme.fontSize.caption
                            }
                        }
                    }
                }
            }
        }
    }

    Card {
        Column {
            width: parent.width

            AnalysisCardCaption { text: root.figures.distributionCaption }
            Item { width: 1; height: Theme.spacing.md }
            AnalysisDistributionChart {
                objectName: "distributionChart"
                width: parent.width
                columns: root.figures.distribution
            }
        }
    }
}
