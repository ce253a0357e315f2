// Not bound: the screens are made by loaders inside the delegates, which bound components forbid.
import QtQuick
import Aurelo

// The five tabs over the tab bar, or beside the rail on a wide window. A tab's screen is made the
// first time it is selected and then kept while the frame lives.
Item {
    id: tabFrame
    objectName: "tabFrame"

    required property Router router
    readonly property TabFrameModel tabs: TabFrameModel {}
    Item {
        id: area
        objectName: "tabArea"
        anchors.top: parent.top
        anchors.left: WindowLayout.wide ? rail.right : parent.left
        anchors.right: parent.right
        anchors.bottom: WindowLayout.wide ? parent.bottom : bar.top

        Repeater {
            model: tabFrame.tabs.routes

            delegate: Loader {
                id: tab

                required property int index
                required property string modelData

                objectName: "tab-" + tab.modelData
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                // Centred in its area, as wide as the screen reads well.
                width: WindowLayout.tabWidths[tab.index]
                active: tabFrame.tabs.created[tab.index]
                visible: tabFrame.tabs.currentIndex === tab.index
                // Loads when the tab is first selected, by address, so a start builds only today.
                Component.onCompleted: setSource(tabFrame.router.screenSource(tab.modelData),
                                                 { router: tabFrame.router, route: tab.modelData })
            }
        }
    }

    // Made only on a wide window, so a phone-sized start builds nothing more than before.
    Loader {
        id: rail
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: WindowLayout.railWidth
        active: WindowLayout.wide
        visible: WindowLayout.wide
        sourceComponent: AppNavRail {
            tabs: tabFrame.tabs
        }
    }

    AppTabBar {
        id: bar
        visible: !WindowLayout.wide
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        tabs: tabFrame.tabs
        titlesBeside: tabFrame.tabs.titlesBeside(tabFrame.width, tabFrame.height)
    }
}
