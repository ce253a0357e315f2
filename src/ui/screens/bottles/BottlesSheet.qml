pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Aurelo

// A sheet along the bottom of the window, over the window dimmed to 35% black: a title, the
// caller's content and a closing link under it. It follows `shown`, sliding up when it turns
// true and down when it turns false. Escape, a press on the dimmed window and the link all ask
// to close through closeRequested(); the owner then turns `shown` off.
Popup {
    id: sheet

    property bool shown
    property string title
    property string closeLabel
    property string closeObjectName
    // Off where the content has a way out of its own.
    property bool closeShown: true
    // How far the sheet is drawn below its place; the transitions slide it in and out.
    property real drop: 0
    default property alias content: body.data

    signal closeRequested()

    function follow() {
        if (sheet.shown)
            sheet.open();
        else
            sheet.close();
    }

    onShownChanged: sheet.follow()
    Component.onCompleted: sheet.follow()
    // However it closes, the owner hears of it; when the owner closed it, that changes nothing.
    onAboutToHide: sheet.closeRequested()

    parent: T.Overlay.overlay
    // Along the bottom on a phone; a centred dialog of its natural width on a wide window.
    x: parent ? (parent.width - sheet.width) / 2 : 0
    // By the implicit height: bound to the height, the window edge would clip the sheet to what
    // fitted when it first opened.
    y: !parent ? 0 : WindowLayout.wide ? (parent.height - sheet.implicitHeight) / 2
                                       : parent.height - sheet.implicitHeight
    width: parent ? (WindowLayout.wide ? WindowLayout.sheetWidth : parent.width) : 0
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: Theme.spacing.xl
    bottomPadding: Theme.spacing.xxl

    enter: Transition {
        NumberAnimation {
            property: "drop"; from: sheet.height; to: 0; duration: 250; easing.type: Easing.OutCubic
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "drop"; from: 0; to: sheet.height; duration: 200; easing.type: Easing.InCubic
        }
    }

    // The popup writes the dimmer's opacity on opening and closing; the behaviour fades it.
    T.Overlay.modal: Rectangle {
        color: Theme.colors.bottlesSheetDim

        Behavior on opacity {
            NumberAnimation { duration: 250 }
        }
    }

    background: Item {
        transform: Translate { y: sheet.drop }

        Rectangle {
            anchors.fill: parent
            radius: Theme.radius.xl
            color: Theme.colors.bg
        }
        // Squares the bottom corners: only the top ones are rounded.
        Rectangle {
            visible: !WindowLayout.wide
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.radius.xl
            color: Theme.colors.bg
        }
    }

    // The popup's one content child, so the sheet takes its height.
    Column {
        width: parent ? parent.width : 0
        transform: Translate { y: sheet.drop }

        AppText {
            width: parent.width
            text: sheet.title
            color: Theme.colors.text
            font.pixelSize: Theme.fontSize.subtitle
            font.weight: 800
        }
        Item { width: 1; height: Theme.spacing.lg }
        Column {
            id: body
            width: parent.width
        }
        Item { width: 1; height: Theme.spacing.md; visible: sheet.closeShown }
        AppText {
            objectName: sheet.closeObjectName
            visible: sheet.closeShown
            anchors.horizontalCenter: parent.horizontalCenter
            text: sheet.closeLabel
            color: Theme.colors.textMuted
            font.pixelSize: Theme.fontSize.body
            activeFocusOnTab: true
            Accessible.focusable: true
            Accessible.onPressAction: sheet.closeRequested()
            Keys.onSpacePressed: sheet.closeRequested()
            Keys.onReturnPressed: sheet.closeRequested()
            Keys.onEnterPressed: sheet.closeRequested()
            Accessible.role: Accessible.Button
            Accessible.name: sheet.closeLabel

            FocusRing {
                shown: parent.activeFocus
            }
            TapHandler {
                margin: 8
                onTapped: sheet.closeRequested()
            }
        }
    }
}
