pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The tab bar along the bottom edge: five equal items, the selected one in the brand colour.
Rectangle {
    id: bar
    objectName: "tabBar"

    required property TabFrameModel tabs
    property bool titlesBeside: false

    height: 84
    color: Theme.colors.surface

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.colors.line
    }

    Row {
        anchors.fill: parent
        anchors.topMargin: 8

        Repeater {
            model: bar.tabs.titles

            delegate: Item {
                id: item

                required property int index
                required property string modelData
                readonly property bool selected: bar.tabs.currentIndex === item.index
                readonly property color tint: item.selected ? Theme.colors.brand
                                                            : Theme.colors.textMuted

                objectName: "tabButton-" + bar.tabs.routes[item.index]
                width: bar.width / 5
                height: parent.height
                Accessible.role: Accessible.PageTab
                Accessible.name: item.modelData

                Grid {
                    anchors.horizontalCenter: parent.horizontalCenter
                    columns: bar.titlesBeside ? 2 : 1
                    columnSpacing: 6
                    rowSpacing: 2
                    horizontalItemAlignment: Grid.AlignHCenter
                    verticalItemAlignment: Grid.AlignVCenter

                    Icon {
                        name: bar.tabs.glyph(item.index, item.selected)
                        color: item.tint
                        size: 25
                    }
                    AppText {
                        text: item.modelData
                        color: item.tint
                        font.pixelSize: 11
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: bar.tabs.select(item.index)
                }
            }
        }
    }
}
