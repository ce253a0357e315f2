// Not bound: the screens are made by loaders inside the delegates, which bound components forbid.
import QtQuick
import Aurelo

// The screen stack: every screen on the stack is kept with its state, only the top one is drawn,
// and screens appear and disappear at once.
Item {
    id: frame
    objectName: "appFrame"

    required property Router router
    Repeater {
        model: frame.router

        delegate: Item {
            id: slot

            required property int index
            required property string path
            required property string route
            required property bool isTabs

            objectName: "screen-" + slot.route
            anchors.fill: parent
            visible: slot.index === frame.router.depth - 1

            Loader {
                anchors.fill: parent
                active: slot.isTabs
                sourceComponent: TabFrame {
                    router: frame.router
                }
            }
            // Stack screens load by address, so a start never loads screens nobody opened.
            // A wide window shows the screen as a centred column, its sheets and dialogs still
            // over the whole window.
            Loader {
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, Theme.contentMaxWidth)
                active: !slot.isTabs
                Component.onCompleted: setSource(frame.router.screenSource(slot.route),
                                                 { router: frame.router, route: slot.route,
                                                   canGoBack: true })
            }
        }
    }
}
