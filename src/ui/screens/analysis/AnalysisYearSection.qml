pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The shown calendar year: a pixel a day, the monthly means, and its highest and lowest days.
CardColumns {
    id: root
    objectName: "yearSection"

    required property AnalysisYearSectionModel figures

    // Two columns of cards on a wide window; a phone's one column otherwise.
    columns: WindowLayout.cardColumns
    spacing: Theme.spacing.lg

    Card {
        Column {
            width: parent.width

            AnalysisCardCaption {
                objectName: "yearPixelsCaption"
                text: root.figures.pixelsCaption
            }
            Item { width: 1; height: Theme.spacing.lg }
            YearPixels {
                objectName: "yearPixels"
                width: parent.width
                height: implicitHeight
                pixels: root.figures.pixels
            }
            Item { width: 1; height: Theme.spacing.md }
            ScoreLegend {
                objectName: "yearLegend"
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }

    Card {
        Column {
            width: parent.width

            AnalysisCardCaption { text: root.figures.monthsCaption }
            Item { width: 1; height: Theme.spacing.lg }
            AnalysisBarChart {
                objectName: "yearMonthBars"
                width: parent.width
                bars: root.figures.months
                labelSize: 9
            }
        }
    }

    AnalysisExtremesCard {
        objectName: "yearHighlights"
        icon: "sparkles"
        iconColor: Theme.colors.brand
        title: root.figures.highlightsTitle
        rows: root.figures.highlights
        emptyText: root.figures.noHighlightsLabel
    }

    AnalysisExtremesCard {
        objectName: "yearLows"
        icon: "rainy"
        iconColor: Theme.moodColors[0].main
        title: root.figures.lowsTitle
        rows: root.figures.lows
        emptyText: root.figures.noLowsLabel
    }
}
