pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The entry box for a calendar day ("date" mode) or a time of day ("time" mode). Pressing it, or
// open(), shows a month calendar or hour and minute wheels under it (over it when the window
// has no room below), kept `edgeMargin` inside the window. Controlled: it shows `value` and
// reports through change(kind, date): "set" with the new local date and time, or "dismissed"
// with no date when the picker closes without a choice. A day is set at once and closes the
// picker; each hour or minute step is set at once and leaves it open.
// Keyboard: arrows, Page Up/Down, Home and End move through the calendar and Enter or Space
// chooses; in the time picker a press on a value or a turn of a wheel chooses, Up/Down step the
// focused wheel, Left/Right switch between hour and minute, Enter closes; Escape closes either.
AbstractButton {
    id: root
    // The control's own press action does not click it on Qt 6.4.
    Accessible.onPressAction: if (root.enabled) root.clicked()

    property date value
    property string mode: "date"
    // Date mode: no later day than this one's is offered. Left unset, there is no limit.
    property date maximumDate
    // False: the box itself draws nothing and only places the picker, for a caller whose own
    // button shows the value.
    property bool showsField: true
    property real edgeMargin: Theme.spacing.lg
    // The picker always opens under the box, for a caller that makes room for it there (by
    // `pickerRoom`), so it stays inside what holds the box.
    property bool opensBelow: false
    // The height the open picker takes under the box; 0 while it is closed.
    readonly property real pickerRoom: picker.visible ? picker.implicitHeight + Theme.spacing.xs
                                                      : 0

    signal change(string kind, var date)

    function open() {
        picker.open()
    }

    font.pixelSize: 16
    topPadding: 8
    bottomPadding: 8
    leftPadding: 12
    rightPadding: 12
    implicitHeight: root.showsField ? implicitContentHeight + topPadding + bottomPadding : 0
    focusPolicy: root.showsField ? Qt.StrongFocus : Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: inputModel.pickerLabel
    Accessible.description: inputModel.text
    onClicked: picker.open()
    Keys.onReturnPressed: picker.open()
    Keys.onEnterPressed: picker.open()

    DateTimeInputModel {
        id: inputModel
        value: root.value
        mode: root.mode
        maximumDate: root.maximumDate
        onReported: (kind, date) => {
            root.change(kind, date)
            if (kind === "set" && root.mode !== "time")
                picker.close()
        }
    }

    background: Rectangle {
        visible: root.showsField
        radius: 10
        color: "white"
        border.width: root.visualFocus ? 2 : 1
        border.color: root.visualFocus ? Theme.colors.brand : Theme.colors.fieldOutline
    }
    contentItem: Text {
        objectName: "dateTimeText"
        visible: root.showsField
        text: inputModel.text
        font: root.font
        color: Theme.colors.fieldText
        verticalAlignment: Text.AlignVCenter
    }

    Popup {
        id: picker
        objectName: "dateTimePicker"

        // Under the box when the window has room for it there, else over it.
        function place() {
            const top = root.mapToItem(null, 0, 0).y;
            const windowHeight = root.Window.height;
            const below = top + root.height + Theme.spacing.xs + picker.implicitHeight;
            picker.y = root.opensBelow || below <= windowHeight - root.edgeMargin
                    ? root.height + Theme.spacing.xs
                    : -picker.implicitHeight - Theme.spacing.xs;
        }

        x: (root.width - picker.width) / 2
        margins: root.edgeMargin
        padding: Theme.spacing.md
        focus: true // Escape reaches it
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onAboutToShow: picker.place()
        // The calendar's weeks are laid out only once it shows.
        onImplicitHeightChanged: {
            if (picker.visible)
                picker.place()
        }
        onOpened: {
            inputModel.pickerOpened()
            if (root.mode === "time")
                hourBox.forceActiveFocus(Qt.PopupFocusReason)
            else
                calendar.forceActiveFocus(Qt.PopupFocusReason)
        }
        onClosed: inputModel.pickerClosed()

        background: Item {
            CardShadow {
                anchors.fill: parent
                radius: Theme.radius.lg
            }
            Rectangle {
                anchors.fill: parent
                radius: Theme.radius.lg
                color: Theme.colors.surface
                border.width: Theme.border.width
                border.color: Theme.border.color
            }
        }

        // One child, so the popup takes its size.
        Column {
            Column {
                id: calendar
                objectName: "calendar"
                readonly property int cellSize: 40

                visible: root.mode !== "time"
                spacing: Theme.spacing.xs
                Accessible.role: Accessible.Table
                Accessible.name: inputModel.monthTitle
                Keys.onPressed: event => event.accepted = inputModel.pressCalendarKey(event.key)

                Item {
                    width: parent.width
                    height: calendar.cellSize

                    PagerButton {
                        objectName: "calendarPrevious"
                        anchors.left: parent.left
                        glyph: "chevron-back"
                        text: inputModel.previousMonthLabel
                        onClicked: inputModel.showPreviousMonth()
                    }
                    AppText {
                        objectName: "calendarTitle"
                        anchors.centerIn: parent
                        text: inputModel.monthTitle
                        font.pixelSize: Theme.fontSize.body
                        font.weight: Font.DemiBold
                        color: Theme.colors.text
                    }
                    PagerButton {
                        objectName: "calendarNext"
                        anchors.right: parent.right
                        glyph: "chevron-forward"
                        text: inputModel.nextMonthLabel
                        enabled: inputModel.canShowNext
                        onClicked: inputModel.showNextMonth()
                    }
                }

                Grid {
                    columns: 7

                    Repeater {
                        model: inputModel.weekdayLetters

                        AppText {
                            required property string modelData

                            width: calendar.cellSize
                            text: modelData
                            horizontalAlignment: Text.AlignHCenter
                            font.pixelSize: Theme.fontSize.caption
                            color: Theme.colors.textMuted
                        }
                    }
                }

                Grid {
                    columns: 7

                    Repeater {
                        model: inputModel.days

                        AbstractButton {
                            id: dayCell
                            // The control's own press action does not click it on Qt 6.4.
                            Accessible.onPressAction: if (dayCell.enabled) dayCell.clicked()
                            required property var modelData
                            readonly property bool selected: dayCell.modelData.selected === true
                            readonly property bool focused: dayCell.modelData.focused === true

                            objectName: dayCell.modelData.day > 0
                                        ? "calendarDay-" + dayCell.modelData.key : ""
                            width: calendar.cellSize
                            height: calendar.cellSize
                            enabled: dayCell.modelData.offered === true
                            // The calendar keeps the keyboard; a press only chooses.
                            focusPolicy: Qt.NoFocus
                            Accessible.role: Accessible.Button
                            Accessible.name: dayCell.modelData.key ?? ""
                            Accessible.selected: dayCell.selected
                            onClicked: inputModel.chooseDay(dayCell.modelData.key)

                            background: Item {
                                Rectangle {
                                    anchors.fill: parent
                                    anchors.margins: 2
                                    radius: width / 2
                                    color: dayCell.selected ? Theme.colors.brand
                                         : dayCell.hovered && dayCell.enabled
                                           ? Theme.colors.surfaceWarm : "transparent"
                                }
                                Rectangle {
                                    objectName: "calendarFocus"
                                    visible: dayCell.focused && calendar.activeFocus
                                    anchors.fill: parent
                                    radius: width / 2
                                    color: "transparent"
                                    border.width: 2
                                    border.color: dayCell.selected ? Theme.colors.ink
                                                                   : Theme.colors.brand
                                }
                            }
                            contentItem: AppText {
                                text: dayCell.modelData.day > 0 ? dayCell.modelData.day : ""
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: Theme.fontSize.body
                                font.weight: dayCell.selected ? Font.Bold : Font.Normal
                                color: dayCell.selected ? Theme.colors.surface
                                     : dayCell.enabled ? Theme.colors.text : Theme.colors.line
                            }
                        }
                    }
                }
            }

            Row {
                id: timePicker
                visible: root.mode === "time"
                spacing: Theme.spacing.md

                TimeWheel {
                    id: hourBox
                    objectName: "timeHour"
                    value: inputModel.hour
                    count: 24
                    unit: inputModel.hourUnitLabel
                    KeyNavigation.right: minuteBox
                    KeyNavigation.tab: minuteBox
                    onStepped: delta => inputModel.stepHour(delta)
                    onChosen: hour => inputModel.chooseTime(hour, inputModel.minute)
                    onAccepted: picker.close()
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: ":"
                    font.pixelSize: Theme.fontSize.title
                    font.weight: Font.Bold
                    color: Theme.colors.text
                }
                TimeWheel {
                    id: minuteBox
                    objectName: "timeMinute"
                    value: inputModel.minute
                    count: 60
                    unit: inputModel.minuteUnitLabel
                    KeyNavigation.left: hourBox
                    KeyNavigation.backtab: hourBox
                    onStepped: delta => inputModel.stepMinute(delta)
                    onChosen: minute => inputModel.chooseTime(inputModel.hour, minute)
                    onAccepted: picker.close()
                }
            }
        }
    }

    component PagerButton: AbstractButton {
        id: pager

        property string glyph

        width: 40
        height: 40
        focusPolicy: Qt.NoFocus
        Accessible.role: Accessible.Button
        Accessible.name: pager.text

        background: Rectangle {
            radius: width / 2
            color: pager.hovered && pager.enabled ? Theme.colors.surfaceWarm : "transparent"
        }
        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: pager.glyph
                size: 20
                color: pager.enabled ? Theme.colors.text : Theme.colors.line
            }
        }
    }

    // One wheel of the time: the values round the clock, the chosen one in the middle between
    // its neighbours. A press on a value or a spin of the wheel chooses; it takes the keyboard
    // itself: Up and Down step by one, Page Up and Page Down by ten, Enter is done.
    component TimeWheel: FocusScope {
        id: wheel

        property int value
        property int count
        property string unit

        signal stepped(int delta)
        signal chosen(int value)
        signal accepted()

        readonly property int rowHeight: 40

        width: 64
        height: wheel.rowHeight * tumbler.visibleItemCount
        activeFocusOnTab: true
        Accessible.role: Accessible.SpinBox
        Accessible.name: wheel.unit
        Accessible.description: inputModel.twoDigits(wheel.value)
        Accessible.focusable: true
        Accessible.onIncreaseAction: wheel.stepped(1)
        Accessible.onDecreaseAction: wheel.stepped(-1)
        Keys.onPressed: event => {
            const steps = { [Qt.Key_Up]: 1, [Qt.Key_Down]: -1,
                            [Qt.Key_PageUp]: 10, [Qt.Key_PageDown]: -10 };
            if (steps[event.key] !== undefined) {
                wheel.stepped(steps[event.key]);
                event.accepted = true;
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                wheel.accepted();
                event.accepted = true;
            }
        }
        // The value set from outside turns the wheel; the wheel's own turn reports once it stops.
        // A wheel not yet shown, or without its values yet, takes no index: it is set again then.
        function follow() {
            if (tumbler.count === wheel.count && tumbler.currentIndex !== wheel.value)
                tumbler.currentIndex = wheel.value;
        }
        onValueChanged: wheel.follow()
        onVisibleChanged: wheel.follow()

        // The band of the chosen value, under the wheel.
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: wheel.rowHeight
            radius: Theme.radius.sm
            color: Theme.colors.surfaceWarm
            border.width: wheel.activeFocus ? 2 : 0
            border.color: Theme.colors.brand
        }
        Tumbler {
            id: tumbler
            objectName: wheel.objectName + "Wheel"
            anchors.fill: parent
            model: wheel.count
            visibleItemCount: 5
            wrap: true
            focusPolicy: Qt.NoFocus
            Component.onCompleted: wheel.follow()
            onCountChanged: wheel.follow()
            onMovingChanged: {
                if (!tumbler.moving && tumbler.currentIndex !== wheel.value)
                    wheel.chosen(tumbler.currentIndex);
            }

            delegate: AbstractButton {
                id: option

                required property int index

                objectName: wheel.objectName + "Option-" + option.index
                focusPolicy: Qt.NoFocus
                // Fainter towards the wheel's edges.
                opacity: 1 - Math.min(1, Math.abs(option.Tumbler.displacement)
                                         / (tumbler.visibleItemCount / 2)) * 0.75
                Accessible.role: Accessible.Button
                Accessible.name: inputModel.twoDigits(option.index)
                onPressed: wheel.forceActiveFocus(Qt.MouseFocusReason)
                onClicked: wheel.chosen(option.index)

                background: Item {}
                contentItem: AppText {
                    text: inputModel.twoDigits(option.index)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: option.index === wheel.value ? Theme.fontSize.title
                                                                 : Theme.fontSize.body
                    font.weight: option.index === wheel.value ? Font.Bold : Font.Normal
                    color: Theme.colors.text
                }
            }
        }
    }
}
