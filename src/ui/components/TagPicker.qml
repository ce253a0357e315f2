pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Aurelo

// All tags as chips that toggle, four to a row, and an add chip that names a new tag in place.
// Controlled: it shows `tags` (each with `id` and `name`) and `selectedIds`, and reports a press
// through `toggled` and a new name through `created`; it changes neither list itself.
// Every chip and button takes the keyboard (Tab), shows a ring while it has it and is pressed by
// Space, Enter or Return; the arrows move between the chips; Escape in the name field closes the
// adding row.
Item {
    id: root

    property var tags: []
    property var selectedIds: []
    // Shows the add chip; the caller then handles `created`.
    property bool allowCreate: false

    signal toggled(string id)
    signal created(string name)

    readonly property real chipWidth: pickerModel.chipWidth(root.width, Theme.spacing.sm)

    // The arrows move between the chips as they lie in their rows, the add chip last.
    function moveFocus(from: int, key: int): bool {
        const count = chips.count + (addChip.visible ? 1 : 0);
        const to = GridMove.target(from, key, count,
                                   pickerModel.chipsPerRow(root.width, Theme.spacing.sm));
        if (to < 0)
            return false;
        (to < chips.count ? chips.itemAt(to) : addChip).forceActiveFocus(Qt.TabFocusReason);
        return true;
    }

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    TagPickerModel {
        id: pickerModel
        onCreated: (name) => root.created(name)
        onAddingChanged: {
            if (pickerModel.adding)
                nameField.forceActiveFocus()
        }
    }

    Column {
        id: column
        width: root.width
        spacing: Theme.spacing.sm

        Flow {
            objectName: "tagChips"
            width: parent.width
            spacing: Theme.spacing.sm

            Repeater {
                id: chips
                model: root.tags

                AbstractButton {
                    id: chip
                    // The control's own press action does not click it on Qt 6.4.
                    Accessible.onPressAction: if (chip.enabled) chip.clicked()
                    required property int index
                    required property var modelData
                    readonly property bool selected:
                        root.selectedIds.indexOf(chip.modelData.id) >= 0

                    objectName: "tagChip-" + chip.modelData.id
                    width: root.chipWidth
                    padding: Theme.spacing.sm
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: chip.modelData.name
                    Accessible.checkable: true
                    Accessible.checked: chip.selected
                    onClicked: root.toggled(chip.modelData.id)
                    Keys.onPressed: event => event.accepted = root.moveFocus(chip.index, event.key)
                    Keys.onReturnPressed: chip.clicked()
                    Keys.onEnterPressed: chip.clicked()

                    background: Rectangle {
                        radius: Theme.radius.pill
                        color: chip.selected ? Theme.colors.brand : Theme.colors.surface
                        border.width: 1
                        border.color: chip.selected ? Theme.colors.brand : Theme.colors.line

                        FocusRing { shown: chip.visualFocus }
                    }
                    contentItem: AppText {
                        text: chip.modelData.name
                        lines: 1
                        horizontalAlignment: Text.AlignHCenter
                        font.pixelSize: Theme.fontSize.caption + 1
                        font.weight: Font.DemiBold
                        color: chip.selected ? "white" : Theme.colors.text
                    }
                }
            }

            AbstractButton {
                id: addChip
                // The control's own press action does not click it on Qt 6.4.
                Accessible.onPressAction: if (addChip.enabled) addChip.clicked()
                objectName: "tagAddChip"
                visible: root.allowCreate && !pickerModel.adding
                topPadding: Theme.spacing.sm
                bottomPadding: Theme.spacing.sm
                leftPadding: Theme.spacing.md
                rightPadding: Theme.spacing.md
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: pickerModel.customTagLabel
                onClicked: pickerModel.startAdding()
                Keys.onPressed: event => event.accepted = root.moveFocus(chips.count, event.key)
                Keys.onReturnPressed: addChip.clicked()
                Keys.onEnterPressed: addChip.clicked()

                background: Rectangle {
                    radius: Theme.radius.pill
                    color: Theme.colors.surface

                    FocusRing { shown: addChip.visualFocus }

                    // Rectangle draws no dashes: the pill's outline as a path, half a pixel in.
                    Shape {
                        anchors.fill: parent
                        antialiasing: true

                        ShapePath {
                            strokeColor: Theme.colors.brand
                            strokeWidth: 1
                            strokeStyle: ShapePath.DashLine
                            dashPattern: [4, 3]
                            fillColor: "transparent"
                            startX: addChip.height / 2
                            startY: 0.5
                            PathLine { x: addChip.width - addChip.height / 2; y: 0.5 }
                            PathArc {
                                x: addChip.width - addChip.height / 2
                                y: addChip.height - 0.5
                                radiusX: addChip.height / 2 - 0.5
                                radiusY: addChip.height / 2 - 0.5
                            }
                            PathLine { x: addChip.height / 2; y: addChip.height - 0.5 }
                            PathArc {
                                x: addChip.height / 2
                                y: 0.5
                                radiusX: addChip.height / 2 - 0.5
                                radiusY: addChip.height / 2 - 0.5
                            }
                        }
                    }
                }
                contentItem: AppText {
                    text: pickerModel.customButtonLabel
                    wrapMode: Text.NoWrap
                    font.pixelSize: Theme.fontSize.caption + 1
                    font.weight: Font.DemiBold
                    color: Theme.colors.brand
                }
            }
        }

        RowLayout {
            objectName: "tagAddRow"
            visible: pickerModel.adding
            width: parent.width
            spacing: Theme.spacing.sm

            TextField {
                id: nameField
                objectName: "tagNameField"
                selectionColor: Theme.colors.selection
                selectedTextColor: Theme.colors.onSelection
                Layout.fillWidth: true
                placeholderText: pickerModel.newTagPlaceholder
                maximumLength: pickerModel.maxNameLength
                text: pickerModel.name
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize.caption + 1
                color: Theme.colors.text
                placeholderTextColor: Theme.colors.textMuted
                // The pill's round ends take this much of each side.
                leftPadding: Theme.spacing.lg
                rightPadding: Theme.spacing.lg
                topPadding: Theme.spacing.sm
                bottomPadding: Theme.spacing.sm
                selectByMouse: true
                Accessible.name: pickerModel.newTagPlaceholder
                onTextEdited: pickerModel.name = nameField.text
                onAccepted: pickerModel.confirm()
                Keys.onEscapePressed: pickerModel.cancel()

                background: Rectangle {
                    radius: Theme.radius.pill
                    color: Theme.colors.surface
                    border.width: 1
                    border.color: nameField.activeFocus ? Theme.colors.brand : Theme.colors.line
                }
            }

            AbstractButton {
                id: confirmButton
                // The control's own press action does not click it on Qt 6.4.
                Accessible.onPressAction: if (confirmButton.enabled) confirmButton.clicked()
                objectName: "tagConfirmButton"
                topPadding: Theme.spacing.sm
                bottomPadding: Theme.spacing.sm
                leftPadding: Theme.spacing.lg
                rightPadding: Theme.spacing.lg
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: pickerModel.addLabel
                onClicked: pickerModel.confirm()
                Keys.onReturnPressed: confirmButton.clicked()
                Keys.onEnterPressed: confirmButton.clicked()

                background: Rectangle {
                    radius: Theme.radius.pill
                    color: Theme.colors.brand

                    FocusRing { shown: confirmButton.visualFocus }
                }
                contentItem: AppText {
                    text: pickerModel.addLabel
                    wrapMode: Text.NoWrap
                    font.pixelSize: Theme.fontSize.caption + 1
                    font.weight: Font.Bold
                    color: "white"
                }
            }

            AbstractButton {
                id: cancelButton
                // The control's own press action does not click it on Qt 6.4.
                Accessible.onPressAction: if (cancelButton.enabled) cancelButton.clicked()
                objectName: "tagCancelButton"
                padding: Theme.spacing.sm
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: pickerModel.cancelLabel
                onClicked: pickerModel.cancel()
                Keys.onReturnPressed: cancelButton.clicked()
                Keys.onEnterPressed: cancelButton.clicked()

                background: Item {
                    FocusRing { shown: cancelButton.visualFocus }
                }

                contentItem: AppText {
                    text: pickerModel.cancelLabel
                    wrapMode: Text.NoWrap
                    font.pixelSize: Theme.fontSize.caption + 1
                    color: Theme.colors.textMuted
                }
            }
        }
    }

    // The keyboard's mark round a pill, a little outside it.
    component FocusRing: Rectangle {
        id: ring

        property bool shown

        visible: ring.shown
        anchors.fill: parent
        anchors.margins: -3
        radius: height / 2
        color: "transparent"
        border.width: 2
        border.color: Theme.colors.text
    }
}
