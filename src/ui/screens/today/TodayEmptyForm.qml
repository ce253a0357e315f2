pragma ComponentBehavior: Bound
import QtQuick
import Aurelo

// Today's card before anything is recorded: the sun and the way to the record screen.
Column {
    id: form

    required property TodayViewModel model
    required property Router router

    spacing: Theme.spacing.sm

    SunMascot {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 76
        height: 76
        size: 76
    }
    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: form.model.emptyTitle
        color: Theme.colors.text
        font.pixelSize: Theme.fontSize.subtitle
        font.weight: 700
    }
    AppText {
        anchors.horizontalCenter: parent.horizontalCenter
        text: form.model.emptyHint
        color: Theme.colors.textMuted
        font.pixelSize: Theme.fontSize.caption
    }
    Item {
        width: 1
        height: Theme.spacing.lg - parent.spacing
    }
    PrimaryButton {
        objectName: "todayStart"
        width: parent.width
        title: form.model.startLabel
        onClicked: form.router.push(form.model.recordPath)
    }
}
