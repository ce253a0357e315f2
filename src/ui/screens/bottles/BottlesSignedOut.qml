pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// Signed out: the mascot, the invitation and "去登录".
Column {
    id: view
    objectName: "bottlesSignedOut"

    required property BottlesViewModel model

    topPadding: Theme.spacing.xxl
    bottomPadding: Theme.spacing.xxl
    spacing: Theme.spacing.md

    SunMascot {
        anchors.horizontalCenter: parent.horizontalCenter
        size: 92
        mood: "calm"
    }
    AppText {
        objectName: "bottlesSignedOutText"
        anchors.horizontalCenter: parent.horizontalCenter
        text: view.model.signedOutText
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.body
    }
    Item {
        // With the gaps on both sides: the column's gap and spacing.lg above the button.
        width: 1
        height: Theme.spacing.lg - view.spacing
    }
    PrimaryButton {
        objectName: "bottlesSignIn"
        anchors.horizontalCenter: parent.horizontalCenter
        leftPadding: Theme.spacing.xxl + Theme.spacing.lg
        rightPadding: Theme.spacing.xxl + Theme.spacing.lg
        title: view.model.signInLabel
        onClicked: view.model.signIn()
    }
}
