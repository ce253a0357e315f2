pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// A text field of the sign-in and reset screens. Enter in a password field submits the form, as
// the screen's handler of `accepted` says; in any other field it does nothing.
TextField {
    id: root
    selectionColor: Theme.colors.selection
    selectedTextColor: Theme.colors.onSelection

    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontSize.body
    color: Theme.colors.text
    placeholderTextColor: Theme.colors.textMuted
    leftPadding: Theme.spacing.lg
    rightPadding: Theme.spacing.lg
    topPadding: Theme.spacing.md
    bottomPadding: Theme.spacing.md
    selectByMouse: true
    // The platform's mask is a full-width circle in the CJK family, as tall as the letters; the
    // family's bullet operator is a text-sized dot on a narrower advance.
    passwordCharacter: "\u2219"
    Accessible.name: root.placeholderText

    background: Rectangle {
        color: Theme.colors.surface
        radius: Theme.radius.md
        border.width: root.activeFocus ? 2 : 1
        border.color: root.activeFocus ? Theme.colors.brand : Theme.colors.line
    }
}
