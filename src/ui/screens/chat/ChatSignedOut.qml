pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// Signed out: the calm mascot, the invitation and "去登录".
Column {
    id: view
    objectName: "chatSignedOut"

    required property ChatViewModel model

    padding: Theme.spacing.xl
    spacing: Theme.spacing.md

    SunMascot {
        anchors.horizontalCenter: parent.horizontalCenter
        size: 88
        mood: "calm"
    }
    AppText {
        objectName: "chatSignedOutTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        text: view.model.signedOutTitle
        color: Theme.colors.text
        font.pixelSize: Theme.fontSize.subtitle
        font.weight: 700
    }
    AppText {
        objectName: "chatSignedOutMessage"
        width: view.width - 2 * view.padding
        text: view.model.signedOutMessage
        horizontalAlignment: Text.AlignHCenter
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.caption
        lineHeightMode: Text.FixedHeight
        lineHeight: 20
    }
    Item {
        // One more gap of the column: the button's own spacing.md above it.
        width: 1
        height: 0
    }
    Rectangle {
        objectName: "chatSignIn"
        anchors.horizontalCenter: parent.horizontalCenter
        width: signInText.implicitWidth + 2 * Theme.spacing.xxl
        height: signInText.implicitHeight + 2 * Theme.spacing.md
        radius: Theme.radius.pill
        color: Theme.colors.brand
        Accessible.role: Accessible.Button
        Accessible.name: view.model.signInLabel

        AppText {
            id: signInText
            anchors.centerIn: parent
            text: view.model.signInLabel
            color: Theme.colors.onFill
            font.pixelSize: Theme.fontSize.body
            font.weight: 700
        }
        MouseArea {
            anchors.fill: parent
            onClicked: view.model.openSignIn()
        }
    }
}
