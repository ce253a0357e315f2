// Not bound: the screens are made by loaders inside the delegates, which bound components forbid.
import QtQuick
import Aurelo

// The screen stack: every screen on the stack is kept with its state, only the top one is drawn,
// and screens appear and disappear at once. On a wide window most stack screens stand as centred
// dialogs over a dimmed copy of the screen beneath, which takes no presses or keys meanwhile.
Item {
    id: frame
    objectName: "appFrame"

    required property Router router
    // The frame fills the window: its size is what the screens arrange themselves for.
    Binding {
        target: WindowLayout
        property: "windowWidth"
        value: frame.width
        restoreMode: Binding.RestoreNone
    }
    Binding {
        target: WindowLayout
        property: "windowHeight"
        value: frame.height
        restoreMode: Binding.RestoreNone
    }
    readonly property int backdrop: WindowLayout.backdropIndex(frame.router.routes,
                                                              WindowLayout.dialogRoutes)
    Repeater {
        model: frame.router

        delegate: Item {
            id: slot

            required property int index
            required property string path
            required property string route
            required property bool isTabs
            readonly property bool isTop: slot.index === frame.router.depth - 1
            readonly property bool asDialog: WindowLayout.dialogRoutes.includes(slot.route)

            objectName: "screen-" + slot.route
            anchors.fill: parent
            visible: slot.isTop || slot.index === frame.backdrop
            // Drawn under a dialog, it takes no presses, keys or focus.
            enabled: slot.index !== frame.backdrop

            Loader {
                anchors.fill: parent
                active: slot.isTabs
                sourceComponent: TabFrame {
                    router: frame.router
                }
            }

            readonly property int frameRadius: Theme.radius.lg

            // Made only for a dialog: a phone's stack screens build nothing more than before.
            Loader {
                anchors.fill: parent
                active: slot.asDialog
                sourceComponent: Item {
                    // Dims what is beneath and keeps presses and the wheel from reaching it.
                    Rectangle {
                        objectName: "dialogScrim-" + slot.route
                        anchors.fill: parent
                        color: Theme.colors.modalDim

                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.AllButtons
                            onWheel: wheel => wheel.accepted = true
                        }
                    }
                    CardShadow {
                        anchors.fill: dialogFrame
                        radius: dialogFrame.radius
                    }
                    Rectangle {
                        id: dialogFrame
                        objectName: "dialogFrame-" + slot.route
                        anchors.centerIn: parent
                        width: screenLoader.width
                        height: screenLoader.height + 2 * dialogFrame.radius
                        radius: slot.frameRadius
                        color: Theme.colors.bg
                    }
                }
            }

            // Stack screens load by address, so a start never loads screens nobody opened.
            // A narrow window shows the screen as the phone column; a wide one fills the window
            // with it or frames it as a dialog of its natural width.
            Loader {
                id: screenLoader
                anchors.centerIn: parent
                width: slot.isTabs ? 0 : WindowLayout.stackWidths[slot.route]
                // A dialog as tall as its screen asks, if it asks, up to the window's height.
                height: slot.asDialog ? Math.min(WindowLayout.dialogHeight - 2 * slot.frameRadius,
                                                 screenLoader.item
                                                 && screenLoader.item.implicitHeight > 0
                                                 ? screenLoader.item.implicitHeight : Infinity)
                                      : parent.height
                // A dialog's screen scrolls inside its frame, never past it.
                clip: slot.asDialog
                active: !slot.isTabs
                Component.onCompleted: setSource(frame.router.screenSource(slot.route),
                                                 { router: frame.router, route: slot.route,
                                                   canGoBack: true })
            }
        }
    }
}
