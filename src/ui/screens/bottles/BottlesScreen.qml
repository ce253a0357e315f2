pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// The drift-bottle screen: the header, then signed out the invitation to sign in, signed in the
// bottle area, the comment panel, "🌊 再捞一个", the link to throw one and the hint, scrolling as
// one column; the two sheets and the dialogs open over it.
Rectangle {
    id: screen
    objectName: "bottlesScreen"

    required property Router router
    required property string route
    property bool canGoBack: true

    color: Theme.colors.bg

    BottlesViewModel {
        id: bottles
        objectName: "bottlesModel"
        router: screen.router
    }

    BottlesHeader {
        id: header
        width: parent.width
        model: bottles
    }

    BottlesSignedOut {
        anchors.top: header.bottom
        width: parent.width
        visible: !bottles.signedIn
        model: bottles
    }

    Flickable {
        id: scroll
        objectName: "bottlesScroll"
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        visible: bottles.signedIn
        clip: true
        contentHeight: column.height + Theme.spacing.lg + Theme.spacing.xxl
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Theme.spacing.lg
            y: Theme.spacing.lg
            width: scroll.width - 2 * Theme.spacing.lg

            Item {
                objectName: "bottlesPicking"
                visible: bottles.picking
                width: parent.width
                height: indicator.height + 2 * Theme.spacing.xxl

                AppBusyIndicator {
                    id: indicator
                    anchors.centerIn: parent
                    color: Theme.colors.brand
                }
            }
            BottlesCard {
                visible: !bottles.picking && bottles.hasBottle
                width: parent.width
                model: bottles
            }
            // No bottle: the card the bottle would come in says so.
            Card {
                objectName: "bottlesEmptySea"
                visible: !bottles.picking && !bottles.hasBottle
                width: parent.width

                Column {
                    width: parent.width
                    topPadding: Theme.spacing.md
                    bottomPadding: Theme.spacing.md
                    spacing: Theme.spacing.md

                    SunMascot {
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: 88
                        mood: "calm"
                    }
                    AppText {
                        objectName: "bottlesEmptyText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: bottles.emptyText
                        color: Theme.colors.textMuted
                        font.pixelSize: Theme.fontSize.body
                    }
                }
            }
            Item {
                visible: bottles.comments.shown
                width: 1
                height: Theme.spacing.lg
            }
            BottlesCommentPanel {
                visible: bottles.comments.shown
                width: parent.width
                model: bottles.comments
            }
            Item { width: 1; height: Theme.spacing.xl }
            PrimaryButton {
                objectName: "bottlesPick"
                width: parent.width
                title: bottles.pickLabel
                onClicked: bottles.pick()
            }
            Item { width: 1; height: Theme.spacing.lg }
            Row {
                objectName: "bottlesThrowLink"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 6
                Accessible.role: Accessible.Button
                Accessible.name: bottles.throwLinkLabel

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "create-outline"
                    color: Theme.colors.brand
                    size: 18
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: bottles.throwLinkLabel
                    color: Theme.colors.brand
                    font.pixelSize: Theme.fontSize.body
                    font.weight: 600
                }
                TapHandler {
                    margin: 8
                    onTapped: bottles.openThrowSheet()
                }
            }
            Item { width: 1; height: Theme.spacing.xl }
            AppText {
                objectName: "bottlesHint"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: bottles.hint
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
            }
        }
    }

    BottlesThrowSheet {
        model: bottles.throwSheet
    }
    BottlesNotificationSheet {
        model: bottles.notifications
    }

    AppDialog {
        id: dialog
        objectName: "bottlesDialog"
        title: bottles.dialogs.title
        message: bottles.dialogs.message
        buttons: bottles.dialogs.buttons
        onChosen: index => bottles.dialogs.choose(index)

        Connections {
            target: bottles.dialogs
            function onRequested() {
                dialog.open();
            }
        }
    }
}
