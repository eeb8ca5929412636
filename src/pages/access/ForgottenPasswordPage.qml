import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvena
import "../LoginValidation.js" as Validation
import "../../widgets/KeyActivation.js" as KeyActivation

// A forgotten password, from the sign-in card. Accounts of this computer: the recovery code opens the
// records and sets a new password. Accounts of the sign-in service: its e-mail link sets the new
// password there, and the first sign-in with it asks for the recovery code.
GateCard {
    id: page
    objectName: "forgottenPasswordPage"

    property bool busy: false
    property string email: ""
    readonly property bool byEmail: AuthState.resetsPasswordByEmail
    signal back()

    iconName: "vpn_key"
    heading: "Odzyskiwanie dostępu"

    function validate() {
        emailField.errorText = Validation.email(emailField.text)
        if (byEmail)
            return emailField.errorText === ""
        codeField.errorText = codeField.text.trim() === "" ? "Wpisz kod odzyskiwania" : ""
        newField.errorText = Validation.password(newField.text)
        repeatField.errorText = newField.errorText !== "" ? "" : Validation.repeated(newField.text, repeatField.text)
        return emailField.errorText === "" && codeField.errorText === "" && newField.errorText === ""
               && repeatField.errorText === ""
    }

    function submit() {
        if (busy || !validate())
            return
        busy = true
        if (byEmail)
            auth.sendPasswordResetEmail(emailField.text.trim())
        else
            auth.recoverSignedOut(emailField.text.trim(), codeField.text.trim(), newField.text.trim())
    }

    // What was typed on the sign-in card comes along.
    onEmailChanged: {
        emailField.text = email
        if (email !== "" && !byEmail)
            codeField.input.forceActiveFocus()
    }
    Component.onCompleted: emailField.input.forceActiveFocus()
    Keys.onReturnPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }
    Keys.onEnterPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }
    Keys.onEscapePressed: if (!busy) back()

    AuthController {
        id: auth
        // Recovered: the gate moves on by itself (the new recovery code, then the list).
        onSucceeded: {
            page.busy = false
            if (page.byEmail) {
                Notifier.showSuccess("Wysłano link do ustawienia nowego hasła na adres " + emailField.text.trim() + ".")
                page.back()
            }
        }
        onFailed: function(message) {
            page.busy = false
            Notifier.showError(message)
        }
    }

    Text {
        objectName: "forgottenHint"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: !page.byEmail
              ? "Wpisz adres e-mail konta, kod odzyskiwania zapisany przy zakładaniu danych i nowe hasło."
              : AuthState.usesKeySlots
                ? "Wyślemy link do ustawienia nowego hasła. Po pierwszym logowaniu nowym hasłem program poprosi o kod odzyskiwania, aby otworzyć diagnozy."
                : "Wyślemy link do ustawienia nowego hasła na adres konta."
        font: Theme.bodyMedium
        lineHeight: Theme.bodyLineHeight
        color: Theme.onSurface
    }

    FilledTextField {
        id: emailField
        objectName: "recoveryEmailField"
        Layout.fillWidth: true
        label: "Adres E-mail"
        iconName: "email"
        inputMethodHints: auth.emailInputHints
        onAccepted: page.byEmail ? page.submit() : codeField.input.forceActiveFocus()
    }
    FilledTextField {
        id: codeField
        objectName: "recoveryCodeField"
        visible: !page.byEmail
        Layout.fillWidth: true
        label: "Kod odzyskiwania"
        hint: "XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX-XXXX"
        iconName: "vpn_key"
        onAccepted: newField.input.forceActiveFocus()
    }
    FilledTextField {
        id: newField
        objectName: "newPasswordField"
        visible: !page.byEmail
        Layout.fillWidth: true
        label: "Nowe hasło"
        iconName: "lock"
        echoMode: TextInput.Password
        onAccepted: repeatField.input.forceActiveFocus()
    }
    FilledTextField {
        id: repeatField
        objectName: "repeatPasswordField"
        visible: !page.byEmail
        Layout.fillWidth: true
        label: "Powtórz nowe hasło"
        iconName: "lock"
        echoMode: TextInput.Password
        onAccepted: page.submit()
    }

    GateButton {
        objectName: "recoverButton"
        busy: page.busy
        text: page.byEmail ? "Wyślij link" : "Odzyskaj dostęp"
        onClicked: page.submit()
    }
    GateLinkButton {
        objectName: "backToSignIn"
        text: "Wróć do logowania"
        onClicked: page.back()
    }
}
