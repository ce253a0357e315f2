// Not bound: Qt 6.4 will not let a loader make a bound inline component.
import QtQuick
import Aurelo

// Always shows what it wraps; while the app lock holds, the lock overlay lies over all of it and
// the content keeps its state underneath.
Item {
    id: gate
    objectName: "lockGate"

    default property alias content: contentArea.data
    // Unset, the program's PIN check answers.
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

    // Loaded by address and only while locked, so an unlocked start pays nothing for it.
    Loader {
        anchors.fill: parent
        active: model.locked
        source: "LockOverlay.qml"
        onLoaded: {
            item.gateModel = model;
            item.pinLock = Qt.binding(() => model.pinLock);
            item.unlockPressed.connect(model.unlock);
        }
    }
}
