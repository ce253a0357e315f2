pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The cover of a locked window. It takes every press, so nothing underneath reacts. With a PIN
// it holds the pad, which takes the keyboard at once; without one, the "解锁" button.
Rectangle {
    id: overlay
    objectName: "lockOverlay"

    // Set when unlocking asks for this lock's PIN.
    property PinLock pinLock: null
    property LockGateModel gateModel: null

    signal unlockPressed

    color: Theme.colors.bg

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    Column {
        anchors.centerIn: parent
        spacing: Theme.spacing.md

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "sunny"
            color: Theme.colors.brand
            size: overlay.pinLock ? 44 : 56
        }
        AppText {
            objectName: "lockTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            topPadding: overlay.pinLock ? 0 : Theme.spacing.md
            text: overlay.gateModel?.lockedTitle ?? ""
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.title
            font.weight: Font.ExtraBold
        }
        AppText {
            visible: !overlay.pinLock
            anchors.horizontalCenter: parent.horizontalCenter
            text: overlay.gateModel?.lockedHint ?? ""
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.body
        }
        PinPad {
            id: pinPad
            objectName: "lockPinPad"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overlay.pinLock !== null
            pinLock: overlay.pinLock
            purpose: PinPadModel.Unlock
            onVisibleChanged: {
                if (visible)
                    forceActiveFocus();
            }
            Component.onCompleted: {
                if (visible)
                    forceActiveFocus();
            }
        }
        Item {
            visible: !overlay.pinLock
            anchors.horizontalCenter: parent.horizontalCenter
            width: unlockButton.width
            height: unlockButton.height + Theme.spacing.xl

            AbstractButton {
                id: unlockButton
                objectName: "unlockButton"
                y: Theme.spacing.xl
                topPadding: Theme.spacing.md
                bottomPadding: Theme.spacing.md
                leftPadding: Theme.spacing.xl
                rightPadding: Theme.spacing.xl
                Accessible.role: Accessible.Button
                Accessible.name: overlay.gateModel?.unlockLabel ?? ""
                onClicked: overlay.unlockPressed()

                background: Rectangle {
                    radius: Theme.radius.pill
                    color: Theme.colors.brand
                }
                contentItem: Row {
                    spacing: Theme.spacing.sm

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "lock-open-outline"
                        color: "white"
                        size: 18
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: overlay.gateModel?.unlockLabel ?? ""
                        color: "white"
                        font.pixelSize: Theme.fontSize.body
                        font.weight: Font.Bold
                    }
                }
            }
        }
    }
}
