// Not bound: made by the frame's loader.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Aurelo

// The custom tags: a new one named at the top, the existing ones with their trash buttons, and
// the presets below for reference.
Rectangle {
    id: screen
    objectName: "tagsScreen"

    required property Router router
    required property string route
    property bool canGoBack: true

    color: Theme.colors.bg
    // How tall the screen would be with nothing cut: a dialog on a wide window takes no more.
    implicitHeight: topBar.height + tagsScroll.contentHeight

    TagsViewModel {
        id: viewModel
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
            objectName: "tagsBack"
            x: Theme.spacing.lg
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron-back"
            color: Theme.colors.text
            size: 26
            Accessible.role: Accessible.Button
            Accessible.name: viewModel.backLabel

            MouseArea {
                anchors.fill: parent
                anchors.margins: -10
                onClicked: screen.router.back()
            }
        }
        AppText {
            anchors.centerIn: parent
            text: viewModel.title
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            font.weight: 800
        }
    }

    Flickable {
        id: tagsScroll
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        contentHeight: column.height + Theme.spacing.lg + Theme.spacing.xxl
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Theme.spacing.lg
            y: Theme.spacing.lg
            width: parent.width - 2 * Theme.spacing.lg

            component SectionLabel: AppText {
                topPadding: Theme.spacing.xl
                bottomPadding: Theme.spacing.md
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
                font.weight: 600
            }

            SectionLabel {
                text: viewModel.newTitle
            }
            RowLayout {
                width: parent.width
                spacing: Theme.spacing.sm

                TextField {
                    id: nameField
                    objectName: "tagsNameField"
                    selectionColor: Theme.colors.selection
                    selectedTextColor: Theme.colors.onSelection
                    Layout.fillWidth: true
                    placeholderText: viewModel.placeholder
                    maximumLength: viewModel.maxNameLength
                    text: viewModel.name
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize.body
                    color: Theme.colors.text
                    placeholderTextColor: Theme.colors.textMuted
                    leftPadding: Theme.spacing.md
                    rightPadding: Theme.spacing.md
                    topPadding: Theme.spacing.sm + 2
                    bottomPadding: Theme.spacing.sm + 2
                    Accessible.name: viewModel.placeholder
                    onTextEdited: viewModel.name = nameField.text
                    onAccepted: viewModel.confirm()

                    background: Rectangle {
                        radius: Theme.radius.md
                        color: Theme.colors.surface
                        border.width: 1
                        border.color: Theme.colors.line
                    }
                }
                AbstractButton {
                    objectName: "tagsAddButton"
                    Layout.fillHeight: true
                    leftPadding: Theme.spacing.lg
                    rightPadding: Theme.spacing.lg
                    // The typing goes on in the field after a press.
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: viewModel.addLabel
                    onClicked: viewModel.confirm()

                    background: Rectangle {
                        radius: Theme.radius.pill
                        color: Theme.colors.brand
                    }
                    contentItem: AppText {
                        text: viewModel.addLabel
                        wrapMode: Text.NoWrap
                        verticalAlignment: Text.AlignVCenter
                        color: "white"
                        font.pixelSize: Theme.fontSize.body
                        font.weight: 700
                    }
                }
            }

            SectionLabel {
                objectName: "tagsCustomTitle"
                text: viewModel.customTitle
            }
            AppText {
                objectName: "tagsEmptyHint"
                visible: viewModel.customTags.length === 0
                width: parent.width
                text: viewModel.emptyHint
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
            }
            Repeater {
                model: viewModel.customTags

                delegate: Item {
                    id: tagRow

                    required property int index
                    required property var modelData

                    objectName: "tagsRow-" + tagRow.index
                    width: column.width
                    height: rowBox.height + Theme.spacing.sm

                    Rectangle {
                        id: rowBox
                        width: parent.width
                        height: 48
                        radius: Theme.radius.md
                        color: Theme.colors.surface

                        AppText {
                            objectName: "tagsRowName-" + tagRow.index
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.spacing.lg
                            anchors.right: trash.left
                            anchors.rightMargin: Theme.spacing.sm
                            anchors.verticalCenter: parent.verticalCenter
                            text: tagRow.modelData.name
                            lines: 1
                            color: Theme.colors.text
                            font.pixelSize: Theme.fontSize.body
                        }
                        Icon {
                            id: trash
                            objectName: "tagsRowDelete-" + tagRow.index
                            anchors.right: parent.right
                            anchors.rightMargin: Theme.spacing.lg
                            anchors.verticalCenter: parent.verticalCenter
                            name: "trash-outline"
                            color: Theme.colors.danger
                            size: 20
                            Accessible.role: Accessible.Button
                            Accessible.name: viewModel.removeLabel(tagRow.modelData.name)

                            MouseArea {
                                anchors.fill: parent
                                anchors.margins: -10
                                onClicked: viewModel.requestDelete(tagRow.modelData.id)
                            }
                        }
                    }
                }
            }

            SectionLabel {
                text: viewModel.presetTitle
            }
            Flow {
                objectName: "tagsPresets"
                width: parent.width
                spacing: Theme.spacing.sm

                Repeater {
                    model: viewModel.presetNames

                    delegate: Rectangle {
                        id: chip

                        required property string modelData

                        width: chipText.implicitWidth + 2 * Theme.spacing.md
                        height: chipText.implicitHeight + 2 * 6
                        radius: Theme.radius.pill
                        color: Theme.colors.line

                        AppText {
                            id: chipText
                            anchors.centerIn: parent
                            text: chip.modelData
                            wrapMode: Text.NoWrap
                            color: Theme.colors.textMuted
                            font.pixelSize: Theme.fontSize.caption + 1
                        }
                    }
                }
            }
        }
    }

    AppDialog {
        id: deleteDialog
        title: viewModel.dialogs.title
        message: viewModel.dialogs.message
        buttons: viewModel.dialogs.buttons
        onChosen: index => viewModel.dialogs.choose(index)
    }

    Connections {
        target: viewModel.dialogs
        function onRequested() {
            deleteDialog.open();
        }
    }
}
