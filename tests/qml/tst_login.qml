import QtQuick
import QtTest
import Korvena
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 900

    Component {
        id: pageComponent
        LoginPage {
            anchors.fill: parent
        }
    }
    Component {
        id: gateComponent
        SignInGate {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "LoginPage"
        when: windowShown

        function findByName(item, name) {
            return Utils.findByName(item, name)
        }

        function fields(page) {
            return {
                name: findByName(page, "fullNameField"),
                email: findByName(page, "emailField"),
                password: findByName(page, "passwordField"),
                submit: findByName(page, "submitButton"),
                mode: findByName(page, "modeButton"),
            }
        }

        function test_validation_data() {
            const nameOne = "Wpisz swoje imię i nazwisko"
            const nameTwo = "Wpisz pełne imię i nazwisko (będzie użyte na certyfikatach i raportach)"
            const mail = "Podaj poprawny adres e-mail"
            const pass = "Hasło musi mieć min. 6 znaków"
            return [
                { tag: "all empty, sign-in", register: false, name: "", email: "", password: "",
                  nameError: "", emailError: mail, passwordError: pass },
                { tag: "all empty, registration", register: true, name: "", email: "", password: "",
                  nameError: nameOne, emailError: mail, passwordError: pass },
                { tag: "blank name", register: true, name: "   ", email: "a@b.pl", password: "secret1",
                  nameError: nameOne, emailError: "", passwordError: "" },
                { tag: "one-word name", register: true, name: "Jan", email: "a@b.pl", password: "secret1",
                  nameError: nameTwo, emailError: "", passwordError: "" },
                { tag: "one word padded", register: true, name: "  Jan  ", email: "a@b.pl", password: "secret1",
                  nameError: nameTwo, emailError: "", passwordError: "" },
                { tag: "two words", register: true, name: "Jan Kowalski", email: "a@b.pl", password: "secret1",
                  nameError: "", emailError: "", passwordError: "" },
                { tag: "e-mail without at", register: false, name: "", email: "jan.kowalski.pl", password: "secret1",
                  nameError: "", emailError: mail, passwordError: "" },
                { tag: "at anywhere passes", register: false, name: "", email: "@", password: "secret1",
                  nameError: "", emailError: "", passwordError: "" },
                { tag: "five characters", register: false, name: "", email: "a@b.pl", password: "12345",
                  nameError: "", emailError: "", passwordError: pass },
                { tag: "six blanks pass locally", register: false, name: "", email: "a@b.pl", password: "      ",
                  nameError: "", emailError: "", passwordError: "" },
            ]
        }

        function test_validation(data) {
            const page = createTemporaryObject(pageComponent, root)
            const f = fields(page)
            if (data.register)
                mouseClick(f.mode)
            // The checks are made only on submit; the fields stay quiet while typing.
            f.name.text = data.name
            f.email.text = data.email
            f.password.text = data.password
            compare(f.email.errorText, "")
            page.validate()
            compare(f.name.errorText, data.nameError)
            compare(f.email.errorText, data.emailError)
            compare(f.password.errorText, data.passwordError)
        }

        function test_refused_locally_is_never_sent() {
            const page = createTemporaryObject(pageComponent, root)
            const f = fields(page)
            const before = Notifier.count
            f.email.text = "bez-malpy"
            f.password.text = "secret1"
            mouseClick(f.submit)
            compare(page.isLoading, false)
            wait(50)
            compare(Notifier.count, before)
            verify(f.email.errorText.length > 0)
        }

        function test_mode_switch_resets_form() {
            const page = createTemporaryObject(pageComponent, root)
            const f = fields(page)
            compare(f.name.visible, false)
            compare(f.submit.text, "Zaloguj się")
            compare(f.mode.text, "Nie masz konta? Zarejestruj się")
            f.email.text = "x"
            mouseClick(f.submit)
            verify(f.email.errorText.length > 0)

            mouseClick(f.mode)
            compare(page.isLogin, false)
            compare(f.name.visible, true)
            compare(f.submit.text, "Zarejestruj się")
            compare(f.mode.text, "Masz już konto? Zaloguj się")
            compare(f.email.text, "")
            compare(f.email.errorText, "")
            compare(f.password.errorText, "")

            mouseClick(f.mode)
            compare(page.isLogin, true)
            compare(f.name.visible, false)
        }

        function test_platform_message_shown_in_red_bar() {
            const page = createTemporaryObject(pageComponent, root)
            const f = fields(page)
            f.email.text = "  nikt@przyklad.pl "
            f.password.text = "secret1"
            mouseClick(f.submit)
            compare(page.isLoading, true)
            compare(f.submit.enabled, false)
            tryCompare(page, "isLoading", false, 10000)
            compare(Notifier.error, true)
            compare(Notifier.text, "Nie znaleziono użytkownika o tym adresie e-mail.")
            // The fields keep what was typed, so the therapist can retry.
            compare(f.email.text, "  nikt@przyklad.pl ")
        }

        function test_register_then_gate_shows_home_and_wrong_password() {
            const gate = createTemporaryObject(gateComponent, root)
            const content = findByName(gate, "gateContent")
            tryVerify(() => content.item && content.item.objectName === "loginPage", 10000)
            const f = fields(content.item)
            mouseClick(f.mode)
            f.name.text = " Anna Nowak "
            f.email.text = "anna@poradnia.pl"
            f.password.text = "tajne-haslo"
            mouseClick(f.submit)
            tryVerify(() => content.item && content.item.objectName === "homePage", 20000)
            compare(AuthState.displayName, "Anna Nowak")

            AuthState.signOut()
            tryVerify(() => content.item && content.item.objectName === "loginPage", 10000)
            const g = fields(content.item)
            g.email.text = "ANNA@poradnia.pl"
            g.password.text = "zle-haslo"
            mouseClick(g.submit)
            tryCompare(content.item, "isLoading", false, 20000)
            compare(Notifier.text, "Błędne hasło.")

            g.email.text = "anna@poradnia.pl"
            g.password.text = "tajne-haslo"
            mouseClick(g.submit)
            tryVerify(() => content.item && content.item.objectName === "homePage", 20000)
        }
    }
}
