pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Aurelo

// The profile tab: the account card, the settings card, the danger card and the version line,
// scrolling as one column; the reminder-time sheet, the file and import sheets and the dialogs
// open over it.
Rectangle {
    id: screen
    objectName: "profileScreen"

    required property Router router
    required property string route

    color: Theme.colors.bg
    // The window's overlay as the screen sees it: a sheet built on ProfileSheet asks its own
    // before it has a window, gets none, and would stay without one.
    readonly property Item overlay: T.Overlay.overlay

    ProfileViewModel {
        id: profile
        objectName: "profileModel"
        router: screen.router
    }

    Flickable {
        id: scroll
        objectName: "profileScroll"
        anchors.fill: parent
        contentHeight: column.height + Theme.spacing.lg + Theme.spacing.xxl
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Theme.spacing.lg
            y: Theme.spacing.lg
            width: scroll.width - 2 * Theme.spacing.lg

            AppText {
                objectName: "profileHeading"
                text: profile.heading
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.title
                font.weight: 800
            }
            Item { width: 1; height: Theme.spacing.lg }

            // The whole card is one press target, its padding included.
            AbstractButton {
                id: accountCard
                objectName: "profileAccountCard"
                width: parent.width
                padding: Theme.spacing.xl
                focusPolicy: profile.accountOpensSignIn ? Qt.StrongFocus : Qt.NoFocus
                Accessible.role: profile.accountOpensSignIn ? Accessible.Button : Accessible.Pane
                Accessible.name: profile.accountTitle
                Accessible.onPressAction: profile.activate("account")
                onClicked: profile.activate("account")

                background: Item {
                    Card {
                        anchors.fill: parent
                        opacity: accountCard.down && profile.accountOpensSignIn ? 0.9 : 1
                    }
                    FocusRing {
                        shown: accountCard.activeFocus
                        radius: Theme.radius.xl + 3
                    }
                }
                contentItem: Column {
                    spacing: Theme.spacing.sm

                    Row {
                        width: parent.width
                        spacing: 6

                        Icon {
                            id: accountGlyph
                            anchors.verticalCenter: parent.verticalCenter
                            name: profile.accountGlyph
                            color: Theme.colors.brand
                            size: profile.accountGlyphSize
                        }
                        AppText {
                            objectName: "profileAccountTitle"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - accountGlyph.width - parent.spacing
                                   - (chevron.visible ? chevron.width + parent.spacing : 0)
                            text: profile.accountTitle
                            color: Theme.colors.text
                            font.pixelSize: Theme.fontSize.subtitle
                            font.weight: 700
                            lines: 1
                        }
                        Icon {
                            id: chevron
                            anchors.verticalCenter: parent.verticalCenter
                            visible: profile.accountOpensSignIn
                            name: "chevron-forward"
                            color: Theme.colors.textMuted
                            size: 18
                        }
                    }
                    AppText {
                        objectName: "profileAccountHint"
                        width: parent.width
                        text: profile.accountHint
                        color: Theme.colors.textMuted
                        font.pixelSize: Theme.fontSize.caption
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 20
                    }
                }
            }
            Item { width: 1; height: Theme.spacing.lg }

            Card {
                objectName: "profileSettingsCard"
                width: parent.width

                Column {
                    width: parent.width

                    ProfileRow {
                        objectName: "profileReminderRow"
                        label: profile.reminderLabel
                        pressable: false
                        chevron: false

                        AppText {
                            objectName: "profileReminderTime"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: profile.reminderEnabled
                            text: profile.reminderTimeText
                            color: Theme.colors.brand
                            font.pixelSize: Theme.fontSize.body
                            font.weight: 700
                            activeFocusOnTab: true
                            Accessible.focusable: true
                            Accessible.onPressAction: profile.openTimeSheet()
                            Keys.onSpacePressed: profile.openTimeSheet()
                            Keys.onReturnPressed: profile.openTimeSheet()
                            Keys.onEnterPressed: profile.openTimeSheet()
                            Accessible.role: Accessible.Button
                            Accessible.name: profile.reminderTimeText

                            FocusRing {
                                shown: parent.activeFocus
                            }
                            TapHandler {
                                margin: 6
                                onTapped: profile.openTimeSheet()
                            }
                        }
                        ProfileSwitch {
                            objectName: "profileReminderSwitch"
                            anchors.verticalCenter: parent.verticalCenter
                            on: profile.reminderEnabled
                            Accessible.name: profile.reminderLabel
                            onToggleRequested: wanted => profile.requestReminder(wanted)
                        }
                    }
                    ProfileRow {
                        objectName: "profileAppLockRow"
                        label: profile.appLockLabel
                        // While on, pressing the row changes the PIN.
                        pressable: profile.appLockEnabled
                        chevron: false
                        onClicked: profile.changePin()

                        ProfileSwitch {
                            objectName: "profileAppLockSwitch"
                            anchors.verticalCenter: parent.verticalCenter
                            on: profile.appLockEnabled
                            Accessible.name: profile.appLockLabel
                            onToggleRequested: wanted => profile.requestAppLock(wanted)
                        }
                    }
                    Repeater {
                        model: profile.linkRows

                        delegate: ProfileRow {
                            required property var modelData

                            objectName: "profileRow-" + modelData.key
                            label: modelData.label
                            onClicked: profile.activate(modelData.key)
                        }
                    }
                }
            }
            Item { width: 1; height: Theme.spacing.md; visible: exportNotice.visible }
            Row {
                id: exportNotice
                objectName: "profileExportNotice"
                width: parent.width
                visible: profile.exportNotice.length > 0
                spacing: Theme.spacing.sm

                AppText {
                    objectName: "profileExportNoticeText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - openFolder.width - parent.spacing
                    text: profile.exportNotice
                    color: Theme.colors.textMuted
                    font.pixelSize: Theme.fontSize.caption
                    wrapMode: Text.WrapAnywhere
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                AbstractButton {
                    id: openFolder
                    objectName: "profileOpenFolder"
                    anchors.verticalCenter: parent.verticalCenter
                    topPadding: Theme.spacing.sm
                    bottomPadding: Theme.spacing.sm
                    leftPadding: Theme.spacing.md
                    rightPadding: Theme.spacing.md
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: profile.openFolderLabel
                    Accessible.onPressAction: openFolder.clicked()
                    onClicked: profile.openExportFolder()

                    background: Rectangle {
                        radius: Theme.radius.pill
                        color: openFolder.down ? Theme.colors.surfaceWarm : Theme.colors.surface
                        border.width: 1
                        border.color: Theme.colors.brand

                        FocusRing {
                            shown: openFolder.activeFocus
                        }
                    }
                    contentItem: AppText {
                        text: profile.openFolderLabel
                        color: Theme.colors.brand
                        font.pixelSize: Theme.fontSize.caption
                        font.weight: 700
                        wrapMode: Text.NoWrap
                    }
                }
            }
            Item { width: 1; height: Theme.spacing.lg }

            Card {
                objectName: "profileDangerCard"
                width: parent.width

                Column {
                    width: parent.width

                    Repeater {
                        model: profile.dangerRows

                        delegate: ProfileRow {
                            required property var modelData

                            objectName: "profileRow-" + modelData.key
                            label: modelData.label
                            danger: true
                            onClicked: profile.activate(modelData.key)
                        }
                    }
                }
            }
            Item { width: 1; height: Theme.spacing.xxl }

            AppText {
                objectName: "profileVersion"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: profile.versionLine
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
            }
        }
    }

    ReminderTimeSheet {
        profile: profile
    }

    PinSheet {
        model: profile.pinSheet
    }

    AppDialog {
        id: dialog
        objectName: "profileDialog"
        title: profile.dialogs.title
        message: profile.dialogs.message
        buttons: profile.dialogs.buttons
        onChosen: index => profile.dialogs.choose(index)
    }

    Connections {
        target: profile.dialogs
        function onRequested() {
            dialog.open();
        }
    }

    FileSheet {
        parent: screen.overlay
        model: profile.fileSheet
    }

    ImportSheet {
        parent: screen.overlay
        model: profile.importSheet
    }

    PdfReportSheet {
        parent: screen.overlay
        model: profile.pdfSheet
    }
}
