pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The three introduction pages: a skip link, the page's mascot and words, the page dots and the
// button on to the next page.
Rectangle {
    id: pages
    objectName: "onboardingPages"

    required property OnboardingGateModel gateModel

    color: Theme.colors.bg

    // Shown instead of the frame, the pages tell the window's size in its place.
    Binding {
        target: WindowLayout
        property: "windowWidth"
        value: pages.width
        restoreMode: Binding.RestoreNone
    }

    Item {
        id: topRow
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: Math.max(44, skip.implicitHeight + 2 * Theme.spacing.lg)

        AppText {
            id: skip
            objectName: "onboardingSkip"
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacing.lg
            anchors.verticalCenter: parent.verticalCenter
            visible: !pages.gateModel.lastPage
            text: pages.gateModel.skipLabel
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.body
            Accessible.role: Accessible.Button
            Accessible.name: skip.text

            MouseArea {
                anchors.fill: parent
                anchors.margins: -10
                onClicked: pages.gateModel.skip()
            }
        }
    }

    Item {
        anchors.top: topRow.bottom
        anchors.bottom: footer.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.spacing.xl
        anchors.rightMargin: Theme.spacing.xl

        Column {
            anchors.verticalCenter: parent.verticalCenter
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, WindowLayout.readableWidth)

            SunMascot {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 108
                mood: pages.gateModel.mood
            }
            AppText {
                objectName: "onboardingTitle"
                width: parent.width
                topPadding: Theme.spacing.xl
                horizontalAlignment: Text.AlignHCenter
                text: pages.gateModel.title
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.title
                font.weight: Font.ExtraBold
            }
            AppText {
                width: parent.width
                topPadding: Theme.spacing.lg
                horizontalAlignment: Text.AlignHCenter
                text: pages.gateModel.text
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.body
                lineHeight: 26
                lineHeightMode: Text.FixedHeight
            }
        }
    }

    Column {
        id: footer
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        padding: Theme.spacing.xl
        spacing: Theme.spacing.xl

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8

            Repeater {
                model: pages.gateModel.pageCount

                delegate: Rectangle {
                    id: dot

                    required property int index
                    readonly property bool current: dot.index + 1 === pages.gateModel.page

                    width: dot.current ? 20 : 8
                    height: 8
                    radius: Theme.radius.pill
                    color: dot.current ? Theme.colors.brand : Theme.colors.line
                }
            }
        }

        AbstractButton {
            id: nextButton
            objectName: "onboardingNext"
            anchors.horizontalCenter: parent.horizontalCenter
            // A phone's full-width button; on a wide window the width of its words.
            width: WindowLayout.wide ? Math.max(240, nextButton.implicitContentWidth + 2 * 48)
                                     : parent.width - 2 * Theme.spacing.xl
            topPadding: 14
            bottomPadding: 14
            text: pages.gateModel.advanceLabel
            Accessible.role: Accessible.Button
            Accessible.name: nextButton.text
            onClicked: pages.gateModel.next()

            background: Rectangle {
                radius: Theme.radius.pill
                color: Theme.colors.brand
            }
            contentItem: AppText {
                text: nextButton.text
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: Theme.fontSize.subtitle
                font.weight: Font.Bold
            }
        }
    }
}
