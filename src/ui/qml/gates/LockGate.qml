pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// Always shows what it wraps; while the app lock holds, the lock overlay lies over all of it and
// the content keeps its state underneath.
Item {
    id: gate
    objectName: "lockGate"

    default property alias content: contentArea.data
    // Unset, the desktop identity check answers.
    property alias appLock: model.appLock

    LockGateModel {
        id: model
        settings: SettingsStore
        // A minimised window counts as hidden: coming back from it locks again.
        windowVisible: gate.Window.visibility !== Window.Hidden
                       && gate.Window.visibility !== Window.Minimized
    }

    Item {
        id: contentArea
        anchors.fill: parent
    }

    LockOverlay {
        anchors.fill: parent
        visible: model.locked
        onUnlockPressed: model.unlock()
    }
}
