import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Korvena
import "LoginValidation.js" as Validation
import "../widgets/KeyActivation.js" as KeyActivation

// Sign-in and registration on one card. It never navigates: a successful sign-in changes
// the sign-in state and the gate shows the home page.
// It is the first page shown, so it reads no Qt.* enumeration: the first one read at run time
// builds the whole Qt namespace and costs the start-up some 4 ms.
Page {
    id: page
    objectName: "loginPage"

    property bool isLogin: true
    property bool isLoading: false
    // The forgotten-password card replaces this one until it goes back.
    property bool recovering: false
    // A password can be recovered: with the recovery code of the key slots, or by the service's e-mail.
    readonly property bool canRecover: AuthState.usesKeySlots || AuthState.resetsPasswordByEmail

    background: Rectangle { color: Theme.surfaceVariant }

    function resetForm() {
        nameField.text = ""
        emailField.text = ""
        passwordField.text = ""
        nameField.errorText = ""
        emailField.errorText = ""
        passwordField.errorText = ""
    }

    function toggleMode() {
        isLogin = !isLogin
        resetForm()
        focusFirstField()
    }

    // Typing goes straight into the first field of the card.
    function focusFirstField() {
        (isLogin ? emailField : nameField).input.forceActiveFocus()
    }
    Component.onCompleted: focusFirstField()
    Keys.onReturnPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }
    Keys.onEnterPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }

    function validate() {
        nameField.errorText = isLogin ? "" : Validation.fullName(nameField.text)
        emailField.errorText = Validation.email(emailField.text)
        passwordField.errorText = Validation.password(passwordField.text)
        return nameField.errorText === "" && emailField.errorText === "" && passwordField.errorText === ""
    }

    function submit() {
        if (isLoading || !validate())
            return
        isLoading = true
        if (isLogin)
            auth.signInWithEmailPassword(emailField.text.trim(), passwordField.text.trim())
        else
            auth.registerWithEmailPassword(emailField.text.trim(), passwordField.text.trim(),
                                           nameField.text.trim())
    }

    AuthController {
        id: auth
        onSucceeded: page.isLoading = false
        onFailed: function(message) {
            Notifier.showError(message)
            page.isLoading = false
        }
    }

    function showRecovery(show) {
        recovering = show
        if (!show)
            focusFirstField()
    }

    Loader {
        id: recovery
        objectName: "forgottenPasswordLoader"
        anchors.fill: parent
        active: page.recovering
        source: "qrc:/Korvena/pages/access/ForgottenPasswordPage.qml"
        onLoaded: item.email = emailField.text.trim()
    }
    Connections {
        target: recovery.item
        ignoreUnknownSignals: true
        function onBack() { page.showRecovery(false) }
    }

    Flickable {
        id: scroller
        visible: !page.recovering
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, card.height + 48)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        SoftShadow {
            x: card.x
            y: card.y
            width: card.width
            height: card.height
            radius: card.radius
        }

        Rectangle {
            id: card
            objectName: "loginCard"
            width: Math.min(400, scroller.width - 48)
            height: column.implicitHeight + 64
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.contentHeight - height) / 2)
            radius: 16
            color: Theme.surface

            ColumnLayout {
                id: column
                x: 32
                y: 32
                width: card.width - 64
                spacing: 0

                Icon {
                    name: "psychology"
                    size: 64
                    color: Theme.primary
                    Layout.fillWidth: true // the glyph is centred in its line
                }
                Item { implicitHeight: 16 }
                Text {
                    text: "Korvena"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: Theme.headlineMedium.pixelSize
                    font.bold: true
                    color: Theme.onSurface
                }
                Item { implicitHeight: 8 }
                Text {
                    objectName: "subtitle"
                    text: page.isLogin ? "Zaloguj się, aby uzyskać dostęp do panelu terapeuty."
                                       : "Utwórz konto terapeuty, aby prowadzić diagnozy w Korvenie."
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: Theme.bodyMedium
                    lineHeight: Theme.bodyLineHeight
                    color: Theme.dark ? "#BDBDBD" : "#757575"
                }
                Item { implicitHeight: 32 }

                FilledTextField {
                    id: nameField
                    objectName: "fullNameField"
                    visible: !page.isLogin
                    Layout.fillWidth: true
                    label: "Imię i Nazwisko"
                    hint: "Np. Jan Kowalski"
                    iconName: "person"
                    onAccepted: emailField.input.forceActiveFocus()
                }
                Item { implicitHeight: 32; visible: !page.isLogin }

                FilledTextField {
                    id: emailField
                    objectName: "emailField"
                    Layout.fillWidth: true
                    label: "Adres E-mail"
                    iconName: "email"
                    inputMethodHints: auth.emailInputHints
                    onAccepted: passwordField.input.forceActiveFocus()
                }
                Item { implicitHeight: 16 }

                FilledTextField {
                    id: passwordField
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    label: "Hasło"
                    iconName: "lock"
                    echoMode: TextInput.Password
                    onAccepted: page.submit()
                }
                Item { implicitHeight: 24 }

                Button {
                    id: submitButton
                    objectName: "submitButton"
                    Layout.fillWidth: true
                    topPadding: 16
                    bottomPadding: 16
                    highlighted: true
                    enabled: !page.isLoading
                    text: page.isLogin ? "Zaloguj się" : "Zarejestruj się"
                    font.pixelSize: Theme.buttonLarge.pixelSize
                    font.bold: true
                    font.capitalization: Font.MixedCase
                    background: Rectangle {
                        implicitHeight: 52
                        radius: height / 2
                        color: submitButton.enabled ? Theme.primary
                                                    : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.12)
                    }
                    contentItem: Item {
                        implicitHeight: 20
                        implicitWidth: label.implicitWidth
                        Loader {
                            anchors.centerIn: parent
                            active: page.isLoading
                            sourceComponent: BusyIndicator {
                                objectName: "submitSpinner"
                                width: 20
                                height: 20
                                padding: 0
                                running: true
                            }
                        }
                        Text {
                            id: label
                            anchors.centerIn: parent
                            visible: !page.isLoading
                            text: submitButton.text
                            font: submitButton.font
                            color: Theme.onPrimary
                        }
                    }
                    onClicked: page.submit()
                    FocusRing { radius: height / 2 }
                }
                Item { implicitHeight: 16 }

                Item {
                    Layout.fillWidth: true
                    implicitHeight: modeButton.implicitHeight
                    Button {
                        id: modeButton
                        objectName: "modeButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        flat: true
                        text: page.isLogin ? "Nie masz konta? Zarejestruj się" : "Masz już konto? Zaloguj się"
                        font.capitalization: Font.MixedCase
                        Material.foreground: Theme.primary
                        onClicked: page.toggleMode()
                        FocusRing { radius: 6; outset: 0 }
                    }
                }

                GateLinkButton {
                    objectName: "forgottenPassword"
                    visible: page.isLogin && page.canRecover
                    text: "Nie pamiętam hasła"
                    onClicked: page.showRecovery(true)
                }
            }
        }
    }
}
