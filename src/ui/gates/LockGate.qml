// Not bound: Qt 6.4 will not let a loader make a bound inline component.
import QtQuick
import QtQuick.Templates as T
import Aurelo

// Always keeps what it wraps; while the app lock holds, the lock overlay lies over all of it and
// the content, its state kept, is out of the window: no screen reader lists it, no key or press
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
    // The sheets and dialogs the content had open live in the window's overlay layer, above
    // everything else: they leave the window with the content and come back with it.
    property list<Item> popupsAway

    function takePopupsAway() {
        const layer = gate.T.Overlay.overlay;
        const away = [];
        for (let i = 0; layer && i < layer.children.length; ++i)
            away.push(layer.children[i]);
        for (const item of away)
            item.parent = null;
        gate.popupsAway = away;
    }
    function bringPopupsBack() {
        const layer = gate.T.Overlay.overlay;
        for (let i = 0; i < gate.popupsAway.length; ++i) {
            if (gate.popupsAway[i])
                gate.popupsAway[i].parent = layer;
        }
        gate.popupsAway = [];
    }

    LockGateModel {
        id: model
        settings: SettingsStore
        // A minimised window counts as hidden: coming back from it locks again.
        windowVisible: gate.Window.visibility !== Window.Hidden
                       && gate.Window.visibility !== Window.Minimized
        onLockedChanged: {
            if (locked) {
                gate.focusBeforeLock = gate.Window.activeFocusItem;
                gate.takePopupsAway();
                gate.covered = true;
                return;
            }
            gate.bringPopupsBack();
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
