// Not bound: Qt 6.4 will not let a loader make a bound inline component.
import QtQuick
import Aurelo

// Always keeps what it wraps; while the app lock holds, the lock overlay lies over all of it and
// the content, its state kept, is hidden and disabled: no screen reader lists it, no key or press
// reaches it. The keyboard goes to the overlay and comes back where it was once unlocked.
Item {
    id: gate
    objectName: "lockGate"

    default property alias content: contentArea.data
    // Unset, the program's PIN check answers.
    property alias appLock: model.appLock

    // Follows the model's lock, set only after the focus has been noted, so the overlay cannot
    // take the keyboard first.
    property bool covered: false
    property Item focusBeforeLock: null

    LockGateModel {
        id: model
        settings: SettingsStore
        // A minimised window counts as hidden: coming back from it locks again.
        windowVisible: gate.Window.visibility !== Window.Hidden
                       && gate.Window.visibility !== Window.Minimized
        onLockedChanged: {
            if (locked) {
                gate.focusBeforeLock = gate.Window.activeFocusItem;
                gate.covered = true;
                return;
            }
            gate.covered = false;
            if (gate.focusBeforeLock)
                gate.focusBeforeLock.forceActiveFocus();
            gate.focusBeforeLock = null;
        }
    }

    // Taken out of the window while covered: hidden or disabled items would still be listed to
    // assistive technology, and the sheets and dialogs the content opened would stay above the
    // overlay. Out of the window it keeps every state and loses only the keyboard.
    Item {
        id: contentArea
        objectName: "lockGateContent"
        parent: gate.covered ? null : gate
        width: gate.width
        height: gate.height
        visible: !gate.covered
        enabled: !gate.covered
    }

    // Loaded by address and only while locked, so an unlocked start pays nothing for it.
    Loader {
        anchors.fill: parent
        active: gate.covered
        source: "LockOverlay.qml"
        onLoaded: {
            item.gateModel = model;
            item.pinLock = Qt.binding(() => model.pinLock);
            item.unlockPressed.connect(model.unlock);
        }
    }
}
