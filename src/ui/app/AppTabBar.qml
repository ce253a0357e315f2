pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The tab bar along the bottom edge: five equal items, the selected one in the brand colour. As
// high as its row and the padding around it; on a wide window the items stay under the column.
Rectangle {
    id: bar
    objectName: "tabBar"

    required property TabFrameModel tabs
    property bool titlesBeside: false
    readonly property int padding: 8

    height: row.height + 2 * bar.padding
    color: Theme.colors.surface

    Rectangle {
        width: parent.width
        height: 1
        color: Theme.colors.line
    }

    Row {
        id: row
        objectName: "tabBarRow"
        y: bar.padding
        width: Math.min(bar.width, Theme.contentMaxWidth)
        anchors.horizontalCenter: parent.horizontalCenter

        Repeater {
            id: items
            model: bar.tabs.titles

            delegate: Item {
                id: item

                required property int index
                required property string modelData
                readonly property bool selected: bar.tabs.currentIndex === item.index
                readonly property color tint: item.selected ? Theme.colors.brand
                                                            : Theme.colors.textMuted

                function moveFocus(step: int) {
                    const next = items.itemAt((item.index + step + items.count) % items.count);
                    next.forceActiveFocus(Qt.TabFocusReason);
                }

                objectName: "tabButton-" + bar.tabs.routes[item.index]
                width: row.width / 5
                height: content.height
                activeFocusOnTab: true
                Accessible.role: Accessible.PageTab
                Accessible.name: item.modelData
                Accessible.selected: item.selected
                Accessible.onPressAction: bar.tabs.select(item.index)
                Keys.onReturnPressed: bar.tabs.select(item.index)
                Keys.onEnterPressed: bar.tabs.select(item.index)
                Keys.onSpacePressed: bar.tabs.select(item.index)
                Keys.onLeftPressed: item.moveFocus(-1)
                Keys.onRightPressed: item.moveFocus(1)

                Rectangle {
                    objectName: "tabFocus-" + bar.tabs.routes[item.index]
                    visible: item.activeFocus
                    anchors.centerIn: content
                    width: content.width + 2 * Theme.spacing.sm
                    height: content.height + Theme.spacing.xs
                    radius: Theme.radius.sm
                    color: "transparent"
                    border.color: Theme.colors.brand
                    border.width: 2
                }
                Grid {
                    id: content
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
                    // The whole height of the bar answers, not only the row.
                    x: 0
                    y: -bar.padding
                    width: parent.width
                    height: bar.height
                    onClicked: bar.tabs.select(item.index)
                }
            }
        }
    }
}
