import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvena
import "../LoginValidation.js" as Validation

// An account without access to the records: it sees none until a colleague with access approves it.
GateCard {
    id: page
    objectName: "accessPendingPage"

    property bool busy: false

    iconName: "hourglass_empty"
    heading: "Dostęp czeka na zatwierdzenie"
    detail: AuthState.email

    function check() {
        if (busy)
            return
        passwordField.errorText = Validation.password(passwordField.text)
        if (passwordField.errorText !== "")
            return
        busy = true
        auth.unlock(passwordField.text.trim())
    }

    AuthController {
        id: auth
        onSucceeded: {
            page.busy = false
            if (AuthState.status === AuthState.AwaitingAccess)
                Notifier.showError("Dostęp nie został jeszcze zatwierdzony.")
        }
        onFailed: function(message) {
            Notifier.showError(message)
            page.busy = false
        }
    }

    Text {
        objectName: "pendingText"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: "Twoje konto nie ma jeszcze dostępu do diagnoz. Poproś terapeutę, który ma dostęp, "
              + "aby zatwierdził Twoje konto w menu „Dostęp terapeutów”. Potem wpisz hasło i sprawdź dostęp."
        font: Theme.bodyMedium
        lineHeight: Theme.bodyLineHeight
        color: Theme.onSurface
    }
    FilledTextField {
        id: passwordField
        objectName: "pendingPasswordField"
        Layout.fillWidth: true
        label: "Hasło"
        iconName: "lock"
        echoMode: TextInput.Password
        onAccepted: page.check()
    }
    GateButton {
        objectName: "checkAccessButton"
        busy: page.busy
        text: "Sprawdź dostęp"
        onClicked: page.check()
    }
    GateLinkButton {
        objectName: "pendingSignOut"
        text: "Wyloguj"
        onClicked: AuthState.signOut()
    }
}
