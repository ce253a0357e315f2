pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// What the user may change about how a file is read: a table's columns and its scale, and a
// score for each mood word the program does not know. Each press reads the file again.
Column {
    id: choices

    required property ImportSheetModel model

    spacing: Theme.spacing.sm

    component Caption: AppText {
        width: choices.width
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.caption
        wrapMode: Text.Wrap
    }

    Caption {
        visible: choices.model.hasColumns
        text: choices.model.columnsLabel
    }
    Repeater {
        model: choices.model.hasColumns ? choices.model.columnPickers : []

        delegate: Flow {
            id: picker
            required property var modelData
            required property int index

            objectName: "importColumnPicker-" + index
            width: choices.width
            spacing: Theme.spacing.xs

            AppText {
                height: Theme.spacing.xl
                verticalAlignment: Text.AlignVCenter
                text: picker.modelData.label
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.caption
            }
            Repeater {
                model: picker.modelData.options

                delegate: SheetChoice {
                    required property string modelData
                    required property int index

                    objectName: "importColumn-" + picker.index + "-" + index
                    label: modelData
                    chosen: picker.modelData.chosen === index
                    onClicked: choices.model.chooseColumn(picker.index, index)
                }
            }
        }
    }

    Caption {
        visible: choices.model.hasColumns
        text: choices.model.scaleLabel
    }
    Flow {
        visible: choices.model.hasColumns
        width: choices.width
        spacing: Theme.spacing.xs

        Repeater {
            model: choices.model.scaleChoices

            delegate: SheetChoice {
                required property string modelData
                required property int index

                objectName: "importScale-" + index
                label: modelData
                chosen: choices.model.scaleIndex === index
                onClicked: choices.model.chooseScale(index)
            }
        }
    }
    Row {
        visible: choices.model.hasColumns && choices.model.scaleIndex === 3
        spacing: Theme.spacing.sm

        component RangeField: TextField {
            width: 72
            font.pixelSize: Theme.fontSize.body
            color: Theme.colors.text
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onEditingFinished: choices.model.setCustomRange(low.text, high.text)
            background: Rectangle {
                radius: Theme.radius.md
                color: Theme.colors.surface
                border.width: 1
                border.color: Theme.colors.line
            }
        }

        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: choices.model.customLowLabel
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
        }
        RangeField {
            id: low
            objectName: "importCustomLow"
            text: choices.model.customLow
            Accessible.name: choices.model.customLowLabel
        }
        AppText {
            anchors.verticalCenter: parent.verticalCenter
            text: choices.model.customHighLabel
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.caption
        }
        RangeField {
            id: high
            objectName: "importCustomHigh"
            text: choices.model.customHigh
            Accessible.name: choices.model.customHighLabel
        }
    }

    Caption {
        visible: choices.model.moodWords.length > 0
        text: choices.model.moodWordsLabel
    }
    Repeater {
        model: choices.model.moodWords

        delegate: Flow {
            id: word
            required property var modelData
            required property int index

            objectName: "importMoodWord-" + index
            width: choices.width
            spacing: Theme.spacing.xs

            AppText {
                height: Theme.spacing.xl
                verticalAlignment: Text.AlignVCenter
                text: word.modelData.label
                color: Theme.colors.text
                font.pixelSize: Theme.fontSize.caption
            }
            Repeater {
                model: 10

                delegate: SheetChoice {
                    required property int index

                    objectName: "importMoodWordScore-" + word.index + "-" + (index + 1)
                    label: String(index + 1)
                    leftPadding: Theme.spacing.sm
                    rightPadding: Theme.spacing.sm
                    chosen: word.modelData.score === index + 1
                    onClicked: choices.model.scoreMoodWord(word.index, index + 1)
                }
            }
            SheetChoice {
                objectName: "importMoodWordSkip-" + word.index
                label: choices.model.skipWordLabel
                chosen: word.modelData.skipped
                onClicked: choices.model.scoreMoodWord(word.index, 0)
            }
        }
    }
}
