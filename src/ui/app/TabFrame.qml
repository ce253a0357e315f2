// Not bound: the screens are made by loaders inside the delegates, which bound components forbid.
import QtQuick
import Aurelo

// The five tabs over the tab bar. A tab's screen is made the first time it is selected and then
// kept while the frame lives.
Item {
    id: tabFrame
    objectName: "tabFrame"

    required property Router router
    readonly property TabFrameModel tabs: TabFrameModel {}
    Item {
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bar.top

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
                // The same centred column as the stack screens.
                width: Math.min(parent.width, Theme.contentMaxWidth)
                active: tabFrame.tabs.created[tab.index]
                visible: tabFrame.tabs.currentIndex === tab.index
                // Loads when the tab is first selected, by address, so a start builds only today.
                Component.onCompleted: setSource(tabFrame.router.screenSource(tab.modelData),
                                                 { router: tabFrame.router, route: tab.modelData })
            }
        }
    }

    AppTabBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        tabs: tabFrame.tabs
        titlesBeside: tabFrame.tabs.titlesBeside(tabFrame.width, tabFrame.height)
    }
}
