// Not bound: made by the frame's loader.
import QtQuick
import QtQuick.Controls.Basic
import Aurelo

// The sign-in screen: signing in or registering in one form of two modes, presented over the
// tab frame. It closes by its close button or once a sign-in and its sync are over.
Rectangle {
    id: screen
    objectName: "authScreen"

    required property Router router
    required property string route
    property bool canGoBack: true

    color: Theme.colors.bg
    // How tall the screen would be with nothing cut: a dialog on a wide window takes no more.
    implicitHeight: scroll.contentHeight
    // The typing starts in the address.
    Component.onCompleted: emailField.forceActiveFocus()

    AuthViewModel {
        id: model
        objectName: "signInModel"
        router: screen.router
    }

    // Escape closes the screen as its ✕ does; an open dialog takes Escape first.
    Shortcut {
        sequence: "Esc"
        enabled: screen.visible
        onActivated: model.close()
    }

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
                objectName: "authClose"
                label: model.closeLabel
                onClicked: model.close()
            }
            Item { width: 1; height: Theme.spacing.lg }

            Row {
                objectName: "authBrand"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8

                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: model.brandName
                    color: Theme.colors.text
                    font.pixelSize: 32
                    font.weight: 800
                }
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "sunny"
                    color: Theme.colors.brand
                    size: 26
                }
            }
            Item { width: 1; height: Theme.spacing.sm }
            AppText {
                objectName: "authSubtitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: model.subtitle
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.body
            }
            Item { width: 1; height: Theme.spacing.xxl }

            AuthField {
                objectName: "authNicknameField"
                width: parent.width
                visible: model.registering
                placeholderText: model.nicknamePlaceholder
                text: model.nickname
                onTextChanged: model.nickname = text
            }
            Item { width: 1; height: Theme.spacing.md; visible: model.registering }
            AuthField {
                id: emailField
                objectName: "authEmailField"
                width: parent.width
                placeholderText: model.emailPlaceholder
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhEmailCharactersOnly
                                  | Qt.ImhNoPredictiveText
                text: model.email
                onTextChanged: model.email = text
            }
            Item { width: 1; height: Theme.spacing.md }
            AuthField {
                objectName: "authPasswordField"
                width: parent.width
                placeholderText: model.passwordPlaceholder
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase
                                  | Qt.ImhNoPredictiveText
                text: model.password
                onTextChanged: model.password = text
                onAccepted: {
                    if (!model.submitting)
                        model.submit();
                }
            }
            Item { width: 1; height: Theme.spacing.md; visible: model.registering }
            Item {
                width: parent.width
                height: codeField.implicitHeight
                visible: model.registering

                AuthField {
                    id: codeField
                    objectName: "authCodeField"
                    anchors.left: parent.left
                    anchors.right: codeButton.left
                    anchors.rightMargin: Theme.spacing.sm
                    placeholderText: model.codePlaceholder
                    inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoPredictiveText
                    text: model.code
                    onTextChanged: model.code = text
                }
                AbstractButton {
                    id: codeButton
                    // The control's own press action does not click it on Qt 6.4.
                    Accessible.onPressAction: if (codeButton.enabled) codeButton.clicked()
                    objectName: "authCodeButton"
                    anchors.right: parent.right
                    height: parent.height
                    // As wide as its widest label, so the field does not move while counting.
                    width: Math.max(implicitWidth, widestLabel.advanceWidth + leftPadding
                                                   + rightPadding)
                    leftPadding: Theme.spacing.lg
                    rightPadding: Theme.spacing.lg
                    enabled: model.codeButtonEnabled
                    opacity: enabled ? (down ? 0.8 : 1) : 0.5
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: model.codeButtonLabel
                    onClicked: model.requestCode()

                    TextMetrics {
                        id: widestLabel
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize.caption
                        font.weight: 700
                        text: model.codeButtonWidestLabel
                    }
                    background: Rectangle {
                        color: Theme.colors.surface
                        radius: Theme.radius.md
                        border.width: 1
                        border.color: Theme.colors.brand
                    }
                    contentItem: AppText {
                        objectName: "authCodeButtonLabel"
                        text: model.codeButtonLabel
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        wrapMode: Text.NoWrap
                        color: Theme.colors.brand
                        font.pixelSize: Theme.fontSize.caption
                        font.weight: 700
                    }
                }
            }
            AppText {
                objectName: "authCodeNotice"
                width: parent.width
                visible: model.registering && model.codeNotice.length > 0
                topPadding: Theme.spacing.xs
                text: model.codeNotice
                color: Theme.colors.textMuted
                font.pixelSize: Theme.fontSize.caption
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Item { width: 1; height: Theme.spacing.xs; visible: model.error.length > 0 }
            AppText {
                objectName: "authError"
                width: parent.width
                visible: model.error.length > 0
                text: model.error
                color: Theme.colors.danger
                font.pixelSize: Theme.fontSize.caption
            }
            Item { width: 1; height: Theme.spacing.lg }
            PrimaryButton {
                objectName: "authSubmit"
                width: parent.width
                title: model.submitLabel
                loading: model.submitting
                onClicked: model.submit()
            }

            Item { width: 1; height: Theme.spacing.md; visible: !model.registering }
            AuthLink {
                objectName: "authForgot"
                visible: !model.registering
                enabled: !model.submitting
                label: model.forgotLabel
                color: Theme.colors.textMuted
                fontSize: Theme.fontSize.caption
                fontWeight: Font.Normal
                onClicked: model.openForgotPassword()
            }
            Item { width: 1; height: Theme.spacing.xl }
            AuthLink {
                objectName: "authSwitch"
                label: model.switchLabel
                onClicked: model.switchMode()
            }
        }
    }
}
