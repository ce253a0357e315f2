pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The top row of both views: the close button, the title and, signed in, the notification
// button (signed out, an empty space as wide as the close button).
Item {
    id: header

    required property BottlesViewModel model

    height: 26 + 2 * Theme.spacing.md

    Icon {
        objectName: "bottlesClose"
        x: Theme.spacing.lg
        anchors.verticalCenter: parent.verticalCenter
        name: "close"
        color: Theme.colors.textMuted
        size: 26
        activeFocusOnTab: true
        Accessible.focusable: true
        Accessible.onPressAction: header.model.close()
        Keys.onSpacePressed: header.model.close()
        Keys.onReturnPressed: header.model.close()
        Keys.onEnterPressed: header.model.close()
        Accessible.role: Accessible.Button
        Accessible.name: header.model.closeLabel

        FocusRing {
            shown: parent.activeFocus
        }
        TapHandler {
            margin: 10
            onTapped: header.model.close()
        }
    }
    AppText {
        objectName: "bottlesTitle"
        anchors.centerIn: parent
        text: header.model.title
        color: Theme.colors.text
        font.pixelSize: Theme.fontSize.subtitle
        font.weight: 800
    }
    Item {
        anchors.right: parent.right
        anchors.rightMargin: Theme.spacing.lg
        anchors.verticalCenter: parent.verticalCenter
        width: 26
        height: 26

        Icon {
            objectName: "bottlesNotificationsButton"
            anchors.centerIn: parent
            visible: header.model.signedIn
            name: "notifications-outline"
            color: Theme.colors.text
            size: 24
            activeFocusOnTab: true
            Accessible.focusable: true
            Accessible.onPressAction: header.model.openNotifications()
            Keys.onSpacePressed: header.model.openNotifications()
            Keys.onReturnPressed: header.model.openNotifications()
            Keys.onEnterPressed: header.model.openNotifications()
            Accessible.role: Accessible.Button
            Accessible.name: header.model.messagesLabel

            FocusRing {
                shown: parent.activeFocus
            }
            TapHandler {
                margin: 10
                onTapped: header.model.openNotifications()
            }
        }
    }
}
