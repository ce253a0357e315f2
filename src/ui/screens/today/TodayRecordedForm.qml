pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// Today's card once today is recorded: the score and its word, the quote, the note and the way
// to change them.
Column {
    id: form

    required property TodayViewModel model
    required property Router router

    spacing: Theme.spacing.sm

    AppText {
        text: form.model.recordedTitle
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.caption
    }
    Item {
        width: parent.width
        height: scoreText.height

        AppText {
            id: scoreText
            objectName: "todayScore"
            text: form.model.score
            color: form.model.scoreColor
            font.pixelSize: 44
            font.weight: 800
            wrapMode: Text.NoWrap
        }
        AppText {
            objectName: "todayScoreLabel"
            anchors.left: scoreText.right
            anchors.leftMargin: Theme.spacing.md
            anchors.baseline: scoreText.baseline
            text: form.model.scoreLabel
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            wrapMode: Text.NoWrap
        }
    }
    AppText {
        objectName: "todayQuote"
        width: parent.width
        text: form.model.quote
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.body
        lineHeightMode: Text.FixedHeight
        lineHeight: 22
    }
    AppText {
        objectName: "todayNote"
        width: parent.width
        visible: form.model.note !== ""
        text: form.model.note
        color: Theme.colors.text
        font.pixelSize: Theme.fontSize.body
    }
    Item {
        width: 1
        height: Theme.spacing.lg - parent.spacing
    }
    PrimaryButton {
        objectName: "todayEdit"
        title: form.model.editLabel
        onClicked: form.router.push(form.model.recordPath)
    }
}
