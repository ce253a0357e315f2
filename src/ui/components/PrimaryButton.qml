pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The pill-shaped main action of a screen; `clicked()` fires on release over the button, or on
// Space, Enter or Return while it has the keyboard focus. Disabled or loading, it turns soft and
// ignores presses; loading shows a busy ring instead of the title, whether or not it is also
// disabled. Plain Qt Quick, so the today tab's first frame loads no controls.
Item {
    id: root

    property string title
    property bool disabled: false
    property bool loading: false
    property real leftPadding: Theme.spacing.xl
    property real rightPadding: Theme.spacing.xl
    readonly property bool active: !root.disabled && !root.loading
    // Held down: by the pointer while it stays over the button, or by Space.
    readonly property bool down: (pointer.pressed && pointer.containsMouse) || root.spaceHeld
    property bool spaceHeld: false
    // The pressed look moves the drawing, not the hit area, so a release near an edge still counts.
    readonly property real pressShift: root.down ? 2 : 0

    signal clicked()

    enabled: root.active
    activeFocusOnTab: true
    opacity: root.down ? 0.95 : 1
    implicitHeight: 54
    implicitWidth: root.leftPadding + root.rightPadding + content.implicitWidth

    Accessible.role: Accessible.Button
    Accessible.name: root.title
    Accessible.focusable: true
    Accessible.onPressAction: root.clicked()

    onEnabledChanged: root.spaceHeld = false
    onActiveFocusChanged: root.spaceHeld = false
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space && !event.isAutoRepeat) {
            root.spaceHeld = true;
            event.accepted = true;
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true;
            if (!event.isAutoRepeat)
                root.clicked();
        }
    }
    Keys.onReleased: event => {
        if (event.key !== Qt.Key_Space || event.isAutoRepeat)
            return;
        event.accepted = true;
        if (root.spaceHeld) {
            root.spaceHeld = false;
            root.clicked();
        }
    }

    Item {
        anchors.fill: parent
        transform: Translate {
            x: root.pressShift
            y: root.pressShift
        }

        CardShadow {
            anchors.fill: parent
            radius: Theme.radius.pill
        }
        Rectangle {
            objectName: "primaryButtonBackground"
            anchors.fill: parent
            radius: Theme.radius.pill
            color: root.active ? Theme.colors.brand : Theme.colors.brandSoft
        }
    }

    Item {
        id: content

        x: root.leftPadding
        width: Math.max(0, root.width - root.leftPadding - root.rightPadding)
        height: root.height
        implicitWidth: root.loading ? 20 : label.implicitWidth
        transform: Translate {
            x: root.pressShift
            y: root.pressShift
        }

        AppText {
            id: label
            objectName: "primaryButtonTitle"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, content.width)
            visible: !root.loading
            // The button itself carries the title.
            Accessible.ignored: true
            text: root.title
            color: Theme.colors.ink
            font.pixelSize: Theme.fontSize.body
            horizontalAlignment: Text.AlignHCenter
            lines: 1
        }
        // Made only while loading: the ring's drawing module stays out of a start that shows none.
        Loader {
            objectName: "primaryButtonIndicator"
            anchors.centerIn: parent
            active: root.loading
            visible: root.loading
            source: "AppBusyIndicator.qml"
            onLoaded: item.color = Theme.colors.ink
        }
    }

    FocusRing {
        shown: root.activeFocus
        radius: Theme.radius.pill
    }

    MouseArea {
        id: pointer
        anchors.fill: parent
        // Like any button, a press takes the keyboard focus.
        onPressed: root.forceActiveFocus(Qt.MouseFocusReason)
        onClicked: root.clicked()
    }
}
