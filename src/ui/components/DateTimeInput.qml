pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The entry box for a calendar day ("date" mode) or a time of day ("time" mode). Pressing it, or
// open(), shows a calendar or an hour and minute picker below it. Controlled: it shows `value`
// and reports through change(kind, date): "set" with the new local date and time, or
// "dismissed" with no date when the picker closes without a choice. A day is set at once and
// closes the picker; each hour or minute change is set at once and leaves it open.
AbstractButton {
    id: root

    property date value
    property string mode: "date"
    // Date mode: no later day than this one's is offered. Left unset, there is no limit.
    property date maximumDate

    signal change(string kind, var date)

    function open() {
        picker.open()
    }

    font.pixelSize: 16
    topPadding: 8
    bottomPadding: 8
    leftPadding: 12
    rightPadding: 12
    Accessible.role: Accessible.Button
    Accessible.name: root.mode === "time" ? "选择时间" : "选择日期"
    onClicked: picker.open()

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
        radius: 10
        color: "white"
        border.width: 1
        border.color: "#E5DED2"
    }
    contentItem: Text {
        objectName: "dateTimeText"
        text: inputModel.text
        font: root.font
        color: "#3A3A3A"
        verticalAlignment: Text.AlignVCenter
    }

    Popup {
        id: picker
        objectName: "dateTimePicker"
        y: root.height + Theme.spacing.xs
        margins: Theme.spacing.sm
        padding: Theme.spacing.md
        focus: true // Escape reaches it
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onOpened: inputModel.pickerOpened()
        onClosed: inputModel.pickerClosed()

        background: Rectangle {
            radius: Theme.radius.md
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.line
        }

        // One child, so the popup takes its size.
        Column {
            Column {
                id: calendar
                readonly property int cellSize: 40

                visible: root.mode !== "time"
                spacing: Theme.spacing.xs

                Item {
                    width: parent.width
                    height: calendar.cellSize

                    PagerButton {
                        objectName: "calendarPrevious"
                        anchors.left: parent.left
                        glyph: "chevron-back"
                        text: "上个月"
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
                        text: "下个月"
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
                            required property var modelData
                            readonly property bool selected: dayCell.modelData.selected === true

                            objectName: dayCell.modelData.day > 0
                                        ? "calendarDay-" + dayCell.modelData.key : ""
                            width: calendar.cellSize
                            height: calendar.cellSize
                            enabled: dayCell.modelData.offered === true
                            Accessible.role: Accessible.Button
                            Accessible.name: dayCell.modelData.key ?? ""
                            onClicked: inputModel.chooseDay(dayCell.modelData.key)

                            background: Rectangle {
                                radius: width / 2
                                color: dayCell.selected ? Theme.colors.brand : "transparent"
                            }
                            contentItem: AppText {
                                text: dayCell.modelData.day > 0 ? dayCell.modelData.day : ""
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.pixelSize: Theme.fontSize.body
                                color: dayCell.selected ? "white"
                                     : dayCell.enabled ? Theme.colors.text : Theme.colors.line
                            }
                        }
                    }
                }
            }

            Row {
                id: timePicker
                visible: root.mode === "time"
                spacing: Theme.spacing.sm

                TimeBox {
                    id: hourBox
                    objectName: "timeHour"
                    to: 23
                    value: inputModel.hour
                    textFromValue: (number) => inputModel.twoDigits(number)
                    Accessible.name: "小时"
                    onValueModified: inputModel.chooseTime(hourBox.value, minuteBox.value)
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: ":"
                    font.pixelSize: Theme.fontSize.subtitle
                    color: Theme.colors.text
                }
                TimeBox {
                    id: minuteBox
                    objectName: "timeMinute"
                    to: 59
                    value: inputModel.minute
                    textFromValue: (number) => inputModel.twoDigits(number)
                    Accessible.name: "分钟"
                    onValueModified: inputModel.chooseTime(hourBox.value, minuteBox.value)
                }
            }
        }
    }

    component PagerButton: AbstractButton {
        id: pager

        property string glyph

        width: 40
        height: 40
        Accessible.role: Accessible.Button
        Accessible.name: pager.text

        contentItem: Item {
            Icon {
                anchors.centerIn: parent
                name: pager.glyph
                size: 20
                color: pager.enabled ? Theme.colors.text : Theme.colors.line
            }
        }
    }

    component TimeBox: SpinBox {
        from: 0
        wrap: true
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize.subtitle
    }
}
