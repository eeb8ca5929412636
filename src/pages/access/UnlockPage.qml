import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvena
import "../LoginValidation.js" as Validation
import "../../widgets/KeyActivation.js" as KeyActivation

// A remembered or locked sign-in: the therapist is known, the records open with the password.
// A forgotten password: the recovery code opens them and sets a new one.
GateCard {
    id: page
    objectName: "unlockPage"

    property bool busy: false
    property bool recovering: false
    // The password signs in but was changed elsewhere: only the recovery code opens the records again.
    readonly property bool rewrapping: AuthState.needsRecoveryCode
    readonly property bool codeForm: recovering || rewrapping

    iconName: "lock"
    heading: AuthState.displayName !== "" ? AuthState.displayName : "Korvena"
    detail: AuthState.email

    function submit() {
        if (busy)
            return
        if (codeForm) {
            codeField.errorText = codeField.text.trim() === "" ? "Wpisz kod odzyskiwania" : ""
            newPasswordField.errorText = Validation.password(newPasswordField.text)
            if (codeField.errorText !== "" || newPasswordField.errorText !== "")
                return
            busy = true
            if (rewrapping)
                auth.rewrapWithCode(codeField.text.trim(), newPasswordField.text.trim())
            else
                auth.recoverWithCode(codeField.text.trim(), newPasswordField.text.trim())
            return
        }
        passwordField.errorText = Validation.password(passwordField.text)
        if (passwordField.errorText !== "")
            return
        busy = true
        auth.unlock(passwordField.text.trim())
    }

    function toggleRecovery() {
        recovering = !recovering
        passwordField.text = ""
        codeField.text = ""
        newPasswordField.text = ""
        passwordField.errorText = ""
        codeField.errorText = ""
        newPasswordField.errorText = ""
        focusFirstField()
    }

    function focusFirstField() {
        (codeForm ? codeField : passwordField).input.forceActiveFocus()
    }
    onRewrappingChanged: focusFirstField()
    Component.onCompleted: focusFirstField()
    Keys.onReturnPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }
    Keys.onEnterPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }

    AuthController {
        id: auth
        onSucceeded: page.busy = false
        onFailed: function(message) {
            Notifier.showError(message)
            page.busy = false
        }
    }

    Text {
        objectName: "unlockHint"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: page.rewrapping
              ? "Hasło zostało zmienione poza tym komputerem. Wpisz kod odzyskiwania i to hasło, aby znów otwierało diagnozy."
              : page.recovering
                ? "Wpisz kod odzyskiwania zapisany przy zakładaniu danych i nowe hasło do swojego konta."
                : "Diagnozy są zablokowane. Wpisz swoje hasło, aby je odblokować."
        font: Theme.bodyMedium
        lineHeight: Theme.bodyLineHeight
        color: Theme.onSurface
    }

    FilledTextField {
        id: passwordField
        objectName: "unlockPasswordField"
        visible: !page.codeForm
        Layout.fillWidth: true
        label: "Hasło"
        iconName: "lock"
        echoMode: TextInput.Password
        onAccepted: page.submit()
    }
    FilledTextField {
        id: codeField
        objectName: "recoveryCodeField"
        visible: page.codeForm
        Layout.fillWidth: true
        label: "Kod odzyskiwania"
        hint: "XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX"
        iconName: "key"
        onAccepted: newPasswordField.input.forceActiveFocus()
    }
    FilledTextField {
        id: newPasswordField
        objectName: "newPasswordField"
        visible: page.codeForm
        Layout.fillWidth: true
        label: page.rewrapping ? "Hasło" : "Nowe hasło"
        iconName: "lock"
        echoMode: TextInput.Password
        onAccepted: page.submit()
    }

    GateButton {
        objectName: "unlockButton"
        busy: page.busy
        text: page.codeForm ? "Odzyskaj dostęp" : "Odblokuj"
        onClicked: page.submit()
    }

    // A colleague without the code: a fresh key under this password, and a colleague grants access again.
    GateLinkButton {
        objectName: "requestAccessAgain"
        visible: page.rewrapping
        enabled: !page.busy
        text: "Nie mam kodu: poproś o dostęp ponownie"
        onClicked: {
            newPasswordField.errorText = Validation.password(newPasswordField.text)
            if (newPasswordField.errorText !== "")
                return
            page.busy = true
            auth.requestAccessAgain(newPasswordField.text.trim())
        }
    }
    GateLinkButton {
        objectName: "recoveryToggle"
        visible: AuthState.usesKeySlots && !page.rewrapping
        text: page.recovering ? "Wróć do hasła" : "Nie pamiętasz hasła? Użyj kodu odzyskiwania"
        onClicked: page.toggleRecovery()
    }
    GateLinkButton {
        objectName: "otherAccount"
        text: "Zaloguj się na inne konto"
        onClicked: AuthState.signOut()
    }
}
