// Not bound: made by the frame's loader.
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The password reset screen over the sign-in screen: the address first, then the mailed code and
// the new password. A successful reset says so in a notice that leads back to signing in.
Rectangle {
    id: screen
    objectName: "forgotPasswordScreen"

    required property Router router
    required property string route
    property bool canGoBack: true

    color: Theme.colors.bg
    // How tall the screen would be with nothing cut: a dialog on a wide window takes no more.
    implicitHeight: scroll.contentHeight

    ForgotPasswordViewModel {
        id: model
        objectName: "passwordResetModel"
        router: screen.router
        // The typing goes on in the first field of the step on show.
        onStepChanged: model.step === "reset" ? codeField.forceActiveFocus()
                                              : emailField.forceActiveFocus()
    }

    // Escape closes the screen as its ✕ does; an open dialog takes Escape first.
    Shortcut {
        sequence: "Esc"
        enabled: screen.visible
        onActivated: model.close()
    }

    Component.onCompleted: emailField.forceActiveFocus()

    readonly property bool resetStep: model.step === "reset"

    Flickable {
        id: scroll
        anchors.fill: parent
        contentHeight: column.height + 2 * Theme.spacing.xl
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: Theme.spacing.xl
            y: Theme.spacing.xl
            width: scroll.width - 2 * Theme.spacing.xl

            AuthCloseButton {
                objectName: "resetClose"
                label: model.closeLabel
                onClicked: model.close()
            }
            Item { width: 1; height: Theme.spacing.lg }

            AppText {
                objectName: "resetTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: model.title
                color: Theme.colors.text
                font.pixelSize: 28
                font.weight: 800
            }
            Item { width: 1; height: Theme.spacing.sm }
            AppText {
                objectName: "resetSubtitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: model.subtitle
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.body
            }
            Item { width: 1; height: Theme.spacing.xxl }

            AuthField {
                id: emailField
                objectName: "resetEmailField"
                width: parent.width
                visible: !screen.resetStep
                placeholderText: model.emailPlaceholder
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhEmailCharactersOnly
                                  | Qt.ImhNoPredictiveText
                text: model.email
                onTextChanged: model.email = text
            }
            AuthField {
                id: codeField
                objectName: "resetCodeField"
                width: parent.width
                visible: screen.resetStep
                placeholderText: model.codePlaceholder
                inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText
                text: model.code
                onTextChanged: model.code = text
            }
            Item { width: 1; height: Theme.spacing.md; visible: screen.resetStep }
            AuthField {
                objectName: "resetPasswordField"
                width: parent.width
                visible: screen.resetStep
                placeholderText: model.newPasswordPlaceholder
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase
                                  | Qt.ImhNoPredictiveText
                text: model.newPassword
                onTextChanged: model.newPassword = text
                onAccepted: {
                    if (!model.busy)
                        model.reset();
                }
            }
            Item { width: 1; height: Theme.spacing.xs; visible: model.error.length > 0 }
            AppText {
                objectName: "resetError"
                width: parent.width
                visible: model.error.length > 0
                text: model.error
                color: Theme.colors.danger
                font.pixelSize: Theme.fontSize.caption
            }
            Item { width: 1; height: Theme.spacing.lg }
            PrimaryButton {
                objectName: "resetSubmit"
                width: parent.width
                title: screen.resetStep ? model.resetLabel : model.sendLabel
                loading: model.busy
                onClicked: screen.resetStep ? model.reset() : model.sendCode()
            }

            Item { width: 1; height: Theme.spacing.lg; visible: screen.resetStep }
            AuthLink {
                objectName: "resetResend"
                visible: screen.resetStep
                enabled: !model.busy
                label: model.resendLabel
                onClicked: model.resend()
            }
        }
    }

    AppDialog {
        id: doneDialog
        objectName: "resetDoneDialog"
        title: model.dialogs.title
        message: model.dialogs.message
        buttons: model.dialogs.buttons
        onChosen: index => model.dialogs.choose(index)
    }

    Connections {
        target: model.dialogs
        function onRequested() {
            doneDialog.open();
        }
    }
}
