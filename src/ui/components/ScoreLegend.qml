pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// A line of small squares: the colours of the scores 1 to 10, and the grey of a day not recorded.
Row {
    id: root
    objectName: "scoreLegend"

    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: legend.description

    ScoreLegendModel {
        id: legend
    }

    component Label: AppText {
        anchors.verticalCenter: parent.verticalCenter
        Accessible.ignored: true
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.caption
    }
    component Swatch: Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 10
        height: 10
        radius: 2
    }

    Label { text: legend.lowLabel }
    Repeater {
        model: legend.colors
        delegate: Swatch {
            required property color modelData
            color: modelData
        }
    }
    Label { text: legend.highLabel }
    Item { width: 8; height: 1 }
    Swatch { color: legend.emptyColor }
    Label { text: legend.emptyLabel }
}
