pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The tabs as a rail down the left edge of a wide window: the same five items as the tab bar,
// each its title under its icon, the selected one in the brand colour. Up and Down walk the
// focus as Left and Right do along the bar.
Rectangle {
    id: rail
    objectName: "navRail"

    required property TabFrameModel tabs

    color: Theme.colors.surface

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: Theme.colors.line
    }

    Column {
        id: column
        objectName: "navRailColumn"
        y: Theme.spacing.xl
        width: parent.width
        spacing: Theme.spacing.sm

        Repeater {
            id: items
            model: rail.tabs.titles

            delegate: Item {
                id: item

                required property int index
                required property string modelData
                readonly property bool selected: rail.tabs.currentIndex === item.index
                readonly property color tint: item.selected ? Theme.colors.brand
                                                            : Theme.colors.textMuted

                function moveFocus(step: int) {
                    const next = items.itemAt((item.index + step + items.count) % items.count);
                    next.forceActiveFocus(Qt.TabFocusReason);
                }

                objectName: "railButton-" + rail.tabs.routes[item.index]
                width: column.width
                height: 64
                activeFocusOnTab: true
                Accessible.role: Accessible.PageTab
                Accessible.name: item.modelData
                Accessible.selected: item.selected
                Accessible.focusable: true
                Accessible.onPressAction: rail.tabs.select(item.index)
                Keys.onReturnPressed: rail.tabs.select(item.index)
                Keys.onEnterPressed: rail.tabs.select(item.index)
                Keys.onSpacePressed: rail.tabs.select(item.index)
                Keys.onUpPressed: item.moveFocus(-1)
                Keys.onDownPressed: item.moveFocus(1)
                Keys.onLeftPressed: item.moveFocus(-1)
                Keys.onRightPressed: item.moveFocus(1)

                // The selected item sits on a soft pill, as a desktop rail marks it.
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.spacing.sm
                    height: parent.height
                    radius: Theme.radius.md
                    color: Theme.colors.brandSoft
                    visible: item.selected
                }
                Rectangle {
                    objectName: "railFocus-" + rail.tabs.routes[item.index]
                    visible: item.activeFocus
                    anchors.centerIn: parent
                    width: parent.width - 2 * Theme.spacing.xs
                    height: parent.height + Theme.spacing.xs
                    radius: Theme.radius.md
                    color: "transparent"
                    border.color: Theme.colors.brand
                    border.width: 2
                }
                Column {
                    anchors.centerIn: parent
                    spacing: 4

                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: rail.tabs.glyph(item.index, item.selected)
                        color: item.tint
                        size: 25
                    }
                    AppText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: item.modelData
                        color: item.tint
                        font.pixelSize: 12
                        font.weight: item.selected ? 700 : Font.Normal
                        wrapMode: Text.NoWrap
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: rail.tabs.select(item.index)
                }
            }
        }
    }
}
