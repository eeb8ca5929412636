import QtQuick
import QtTest
import Korvena
import "TestUtils.js" as Utils

// Changing the password of the signed-in therapist, and the forgotten-password card of the sign-in
// page. Run with the deployment's key: the password lives at the sign-in service alone.
Item {
    id: root
    width: 800
    height: 900

    Component {
        id: changeComponent
        ChangePasswordPage { anchors.fill: parent }
    }
    Component {
        id: forgottenComponent
        ForgottenPasswordPage { anchors.fill: parent }
    }
    Component {
        id: loginComponent
        LoginPage { anchors.fill: parent }
    }
    Component {
        id: controllerComponent
        AuthController {
            property string outcome: ""
            onSucceeded: outcome = "ok"
            onFailed: function(message) { outcome = message }
        }
    }

    TestCase {
        name: "Password"
        when: windowShown

        function findByName(item, name) {
            return Utils.findByName(item, name)
        }

        readonly property string shortPassword: "Hasło musi mieć min. 6 znaków"
        readonly property string mismatch: "Hasła nie są takie same"

        function test_change_validation_data() {
            return [
                { tag: "all empty", current: "", next: "", repeat: "",
                  currentError: shortPassword, nextError: shortPassword, repeatError: "" },
                { tag: "new too short", current: "haslo-1", next: "krotk", repeat: "krotk",
                  currentError: "", nextError: shortPassword, repeatError: "" },
                { tag: "repeat differs", current: "haslo-1", next: "nowe-haslo", repeat: "nowe-hasl0",
                  currentError: "", nextError: "", repeatError: mismatch },
                { tag: "repeat empty", current: "haslo-1", next: "nowe-haslo", repeat: "",
                  currentError: "", nextError: "", repeatError: mismatch },
                { tag: "same as current", current: "haslo-1", next: "haslo-1", repeat: "haslo-1",
                  currentError: "", nextError: "Nowe hasło musi różnić się od obecnego", repeatError: "" },
                { tag: "passes", current: "haslo-1", next: "nowe-haslo", repeat: "nowe-haslo",
                  currentError: "", nextError: "", repeatError: "" },
            ]
        }

        function test_change_validation(data) {
            const page = createTemporaryObject(changeComponent, root)
            findByName(page, "currentPasswordField").text = data.current
            findByName(page, "newPasswordField").text = data.next
            findByName(page, "repeatPasswordField").text = data.repeat
            compare(page.validate(), data.currentError === "" && data.nextError === "" && data.repeatError === "")
            compare(findByName(page, "currentPasswordField").errorText, data.currentError)
            compare(findByName(page, "newPasswordField").errorText, data.nextError)
            compare(findByName(page, "repeatPasswordField").errorText, data.repeatError)
        }

        function test_an_invalid_form_is_never_sent() {
            const page = createTemporaryObject(changeComponent, root)
            findByName(page, "currentPasswordField").text = "haslo-1"
            findByName(page, "newPasswordField").text = "nowe-haslo"
            findByName(page, "repeatPasswordField").text = "inne-haslo"
            mouseClick(findByName(page, "changePasswordButton"))
            compare(page.busy, false)
            compare(findByName(page, "repeatPasswordField").errorText, mismatch)
        }

        function signOut() {
            if (AuthState.status !== AuthState.SignedOut)
                AuthState.signOut()
            tryVerify(() => AuthState.status === AuthState.SignedOut, 10000)
        }

        function test_a_wrong_current_password_changes_nothing_then_the_new_one_holds() {
            signOut()
            const auth = createTemporaryObject(controllerComponent, root)
            auth.registerWithEmailPassword("iga@poradnia.pl", "haslo-igi", "Iga Nowak")
            tryCompare(auth, "outcome", "ok", 20000)
            tryVerify(() => AuthState.status === AuthState.SignedIn, 10000)

            const page = createTemporaryObject(changeComponent, root)
            const finished = createTemporaryObject(signalSpy, root, { target: page, signalName: "finished" })
            compare(findByName(page, "gateSubtitle").text, "iga@poradnia.pl")
            findByName(page, "currentPasswordField").text = "zle-haslo"
            findByName(page, "newPasswordField").text = "nowe-haslo-igi"
            findByName(page, "repeatPasswordField").text = "nowe-haslo-igi"
            mouseClick(findByName(page, "changePasswordButton"))
            compare(page.busy, true)
            tryCompare(page, "busy", false, 20000)
            compare(Notifier.error, true)
            compare(Notifier.text, "Błędne hasło.")
            compare(finished.count, 0)
            compare(AuthState.status, AuthState.SignedIn)

            findByName(page, "currentPasswordField").text = "haslo-igi"
            mouseClick(findByName(page, "changePasswordButton"))
            tryCompare(finished, "count", 1, 20000)
            compare(Notifier.error, false)
            compare(Notifier.text, "Hasło zostało zmienione.")
            compare(AuthState.status, AuthState.SignedIn)

            signOut()
            auth.outcome = ""
            auth.signInWithEmailPassword("iga@poradnia.pl", "haslo-igi")
            tryCompare(auth, "outcome", "Błędne hasło.", 20000)
            auth.outcome = ""
            auth.signInWithEmailPassword("iga@poradnia.pl", "nowe-haslo-igi")
            tryCompare(auth, "outcome", "ok", 20000)
            tryVerify(() => AuthState.status === AuthState.SignedIn, 10000)
            signOut()
        }

        function test_cancel_leaves_the_page() {
            const page = createTemporaryObject(changeComponent, root)
            const finished = createTemporaryObject(signalSpy, root, { target: page, signalName: "finished" })
            mouseClick(findByName(page, "changePasswordCancel"))
            compare(finished.count, 1)
        }

        // With the deployment's key there is no recovery code, and local accounts have no e-mail reset.
        function test_the_sign_in_card_offers_recovery_only_where_it_can_work() {
            const page = createTemporaryObject(loginComponent, root)
            compare(AuthState.usesKeySlots, false)
            compare(AuthState.resetsPasswordByEmail, false)
            compare(page.canRecover, false)
            compare(findByName(page, "forgottenPassword").visible, false)
            // The typed address comes along to the recovery card.
            findByName(page, "emailField").text = "ola@poradnia.pl"
            page.showRecovery(true)
            const loader = findByName(page, "forgottenPasswordLoader")
            tryVerify(() => loader.item !== null)
            compare(findByName(loader.item, "recoveryEmailField").text, "ola@poradnia.pl")
            compare(findByName(page, "loginCard").visible, false)
            mouseClick(findByName(loader.item, "backToSignIn"))
            compare(page.recovering, false)
            compare(findByName(page, "loginCard").visible, true)
        }

        function test_recovery_validation_data() {
            return [
                { tag: "all empty", email: "", code: "", next: "", repeat: "",
                  emailError: "Podaj poprawny adres e-mail", codeError: "Wpisz kod odzyskiwania",
                  nextError: shortPassword, repeatError: "" },
                { tag: "repeat differs", email: "ola@poradnia.pl", code: "ABCD", next: "nowe-haslo",
                  repeat: "nowe", emailError: "", codeError: "", nextError: "", repeatError: mismatch },
                { tag: "blank code", email: "ola@poradnia.pl", code: "   ", next: "nowe-haslo",
                  repeat: "nowe-haslo", emailError: "", codeError: "Wpisz kod odzyskiwania", nextError: "",
                  repeatError: "" },
                { tag: "passes", email: "ola@poradnia.pl", code: "ABCD", next: "nowe-haslo",
                  repeat: "nowe-haslo", emailError: "", codeError: "", nextError: "", repeatError: "" },
            ]
        }

        function test_recovery_validation(data) {
            const page = createTemporaryObject(forgottenComponent, root)
            findByName(page, "recoveryEmailField").text = data.email
            findByName(page, "recoveryCodeField").text = data.code
            findByName(page, "newPasswordField").text = data.next
            findByName(page, "repeatPasswordField").text = data.repeat
            compare(page.validate(), data.emailError === "" && data.codeError === "" && data.nextError === ""
                    && data.repeatError === "")
            compare(findByName(page, "recoveryEmailField").errorText, data.emailError)
            compare(findByName(page, "recoveryCodeField").errorText, data.codeError)
            compare(findByName(page, "newPasswordField").errorText, data.nextError)
            compare(findByName(page, "repeatPasswordField").errorText, data.repeatError)
        }

        function test_a_wrong_code_is_refused_and_signs_nobody_in() {
            signOut()
            const auth = createTemporaryObject(controllerComponent, root)
            auth.registerWithEmailPassword("jola@poradnia.pl", "haslo-joli", "Jola Lis")
            tryVerify(() => auth.outcome !== "", 20000)
            signOut()
            const page = createTemporaryObject(forgottenComponent, root)
            findByName(page, "recoveryEmailField").text = "jola@poradnia.pl"
            findByName(page, "recoveryCodeField").text = "0000-0000-0000-0000-0000-0000-0000-0000"
            findByName(page, "newPasswordField").text = "przejete-haslo"
            findByName(page, "repeatPasswordField").text = "przejete-haslo"
            mouseClick(findByName(page, "recoverButton"))
            tryCompare(page, "busy", false, 20000)
            compare(Notifier.error, true)
            compare(Notifier.text, "Kod odzyskiwania jest nieprawidłowy.")
            compare(AuthState.status, AuthState.SignedOut)
        }
    }

    Component {
        id: signalSpy
        SignalSpy {}
    }
}
