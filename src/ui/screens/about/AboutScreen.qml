// Not bound: made by the frame's loader.
import QtQuick
import Aurelo

// The product, its slogan and version, and the privacy pledge. Does not scroll.
Rectangle {
    id: screen
    objectName: "aboutScreen"

    required property Router router
    required property string route
    property bool canGoBack: true

    color: Theme.colors.bg
    // How tall the screen would be with nothing cut: a dialog on a wide window takes no more.
    implicitHeight: topBar.height + Theme.spacing.xl + Theme.spacing.xxl + aboutBody.height
                    + Theme.spacing.xxl

    AboutViewModel {
        id: model
    }

    // Escape closes the screen as its ✕ does; an open dialog takes Escape first.
    Shortcut {
        sequence: "Esc"
        enabled: screen.visible
        onActivated: screen.router.back()
    }

    Item {
        id: topBar
        width: parent.width
        height: 26 + 2 * Theme.spacing.md

        Icon {
            objectName: "aboutBack"
            x: Theme.spacing.lg
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-back"
            color: Theme.colors.text
            size: 26
            Accessible.role: Accessible.Button
            Accessible.name: model.backLabel

            MouseArea {
                anchors.fill: parent
                anchors.margins: -10
                onClicked: screen.router.back()
            }
        }
        AppText {
            anchors.centerIn: parent
            text: model.title
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            font.weight: 800
        }
    }

    Column {
        id: aboutBody
        anchors.top: topBar.bottom
        anchors.topMargin: Theme.spacing.xl + Theme.spacing.xxl
        x: Theme.spacing.xl
        width: parent.width - 2 * Theme.spacing.xl

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: model.productName
                color: Theme.colors.text
                font.pixelSize: 36
                font.weight: 800
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "sunny"
                color: Theme.colors.brand
                size: 30
            }
        }
        Item { width: 1; height: Theme.spacing.md }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: model.slogan
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.body
        }
        Item { width: 1; height: Theme.spacing.sm }
        AppText {
            objectName: "aboutVersion"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: model.versionLine
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
        }
        Item { width: 1; height: Theme.spacing.xxl }
        AppText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: model.pledge
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.body
            lineHeightMode: Text.FixedHeight
            lineHeight: 24
        }
    }
}
