import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvena
import "../LoginValidation.js" as Validation
import "../../widgets/KeyActivation.js" as KeyActivation

// The signed-in therapist's new password: set at the sign-in service and in the key that opens the
// records, together. A wrong current password changes nothing.
GateCard {
    id: page
    objectName: "changePasswordPage"

    property bool busy: false
    // Left: by the stack it was pushed on, or by whoever made it.
    signal finished()

    iconName: "vpn_key"
    heading: "Zmiana hasła"
    detail: AuthState.email

    function validate() {
        currentField.errorText = Validation.password(currentField.text)
        newField.errorText = Validation.password(newField.text)
        if (newField.errorText === "" && newField.text.trim() === currentField.text.trim())
            newField.errorText = "Nowe hasło musi różnić się od obecnego"
        repeatField.errorText = newField.errorText !== "" ? "" : Validation.repeated(newField.text, repeatField.text)
        return currentField.errorText === "" && newField.errorText === "" && repeatField.errorText === ""
    }

    function submit() {
        if (busy || !validate())
            return
        busy = true
        auth.changePassword(currentField.text.trim(), newField.text.trim())
    }

    function close() {
        if (page.StackView.view)
            page.StackView.view.pop()
        finished()
    }

    Component.onCompleted: currentField.input.forceActiveFocus()
    Keys.onReturnPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }
    Keys.onEnterPressed: function(event) { event.accepted = KeyActivation.activate(page.Window.activeFocusItem) }
    Keys.onEscapePressed: if (!busy) close()

    AuthController {
        id: auth
        onSucceeded: {
            page.busy = false
            Notifier.showSuccess("Hasło zostało zmienione.")
            page.close()
        }
        onFailed: function(message) {
            page.busy = false
            Notifier.showError(message)
        }
    }

    Text {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: AuthState.usesKeySlots
              ? "Od teraz logujesz się i otwierasz diagnozy nowym hasłem. Kod odzyskiwania pozostaje ważny."
              : "Od teraz logujesz się nowym hasłem."
        font: Theme.bodyMedium
        lineHeight: Theme.bodyLineHeight
        color: Theme.onSurface
    }

    FilledTextField {
        id: currentField
        objectName: "currentPasswordField"
        Layout.fillWidth: true
        label: "Obecne hasło"
        iconName: "lock"
        echoMode: TextInput.Password
        onAccepted: newField.input.forceActiveFocus()
    }
    FilledTextField {
        id: newField
        objectName: "newPasswordField"
        Layout.fillWidth: true
        label: "Nowe hasło"
        iconName: "lock"
        echoMode: TextInput.Password
        onAccepted: repeatField.input.forceActiveFocus()
    }
    FilledTextField {
        id: repeatField
        objectName: "repeatPasswordField"
        Layout.fillWidth: true
        label: "Powtórz nowe hasło"
        iconName: "lock"
        echoMode: TextInput.Password
        onAccepted: page.submit()
    }

    GateButton {
        objectName: "changePasswordButton"
        busy: page.busy
        text: "Zmień hasło"
        onClicked: page.submit()
    }
    GateLinkButton {
        objectName: "changePasswordCancel"
        enabled: !page.busy
        text: "Anuluj"
        onClicked: page.close()
    }
}
