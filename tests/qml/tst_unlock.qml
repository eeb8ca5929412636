import QtQuick
import QtTest
import Korvena
import "TestUtils.js" as Utils

// The gate's pages beside the sign-in: the unlock page (a remembered sign-in, the idle lock) and the
// page of an account that waits for access. Run with the deployment's key: the unlock checks the
// password with the sign-in service.
Item {
    id: root
    width: 800
    height: 700

    Component {
        id: gateComponent
        SignInGate { anchors.fill: parent }
    }

    TestCase {
        name: "UnlockPage"
        when: windowShown

        function findByName(item, name) {
            return Utils.findByName(item, name)
        }

        function test_gate_routes_the_new_states_data() {
            return [
                { tag: "locked after a restart", status: AuthState.Locked, page: "unlockPage" },
                { tag: "waiting for access", status: AuthState.AwaitingAccess, page: "accessPendingPage" },
            ]
        }

        function test_gate_routes_the_new_states(data) {
            const gate = createTemporaryObject(gateComponent, root, { status: data.status })
            const content = findByName(gate, "gateContent")
            tryVerify(() => content.item !== null)
            compare(content.item.objectName, data.page)
        }

        function test_a_lock_keeps_the_home_page_under_the_window_lock() {
            const gate = createTemporaryObject(gateComponent, root, { status: AuthState.SignedIn })
            const content = findByName(gate, "gateContent")
            tryVerify(() => content.item && content.item.objectName === "homePage")
            const home = content.item
            gate.status = AuthState.Locked
            compare(gate.keepsPageUnderLock, true)
            compare(content.item, home)
            gate.status = AuthState.SignedOut
            tryVerify(() => content.item && content.item.objectName === "loginPage")
            gate.status = AuthState.Locked
            compare(gate.keepsPageUnderLock, false)
            tryVerify(() => content.item && content.item.objectName === "unlockPage")
        }

        function test_wrong_password_keeps_the_page_then_unlock_and_other_account() {
            // Earlier test files of the same run may leave a session behind.
            if (AuthState.status !== AuthState.SignedOut)
                AuthState.signOut()
            tryVerify(() => AuthState.status === AuthState.SignedOut, 10000)
            const gate = createTemporaryObject(gateComponent, root)
            const content = findByName(gate, "gateContent")
            tryVerify(() => content.item && content.item.objectName === "loginPage", 10000)
            const login = content.item
            mouseClick(findByName(login, "modeButton"))
            findByName(login, "fullNameField").text = "Ewa Lis"
            findByName(login, "emailField").text = "ewa@poradnia.pl"
            findByName(login, "passwordField").text = "haslo-ewy"
            mouseClick(findByName(login, "submitButton"))
            tryVerify(() => AuthState.status === AuthState.SignedIn, 20000)

            AuthState.lock()
            compare(AuthState.status, AuthState.Locked)
            tryVerify(() => content.item && content.item.objectName === "homePage")
            gate.destroy()
            const locked = createTemporaryObject(gateComponent, root)
            const lockedContent = findByName(locked, "gateContent")
            tryVerify(() => lockedContent.item && lockedContent.item.objectName === "unlockPage", 10000)
            const page = lockedContent.item
            compare(findByName(page, "gateTitle").text, "Ewa Lis")
            compare(findByName(page, "gateSubtitle").text, "ewa@poradnia.pl")
            const button = findByName(page, "unlockButton")
            compare(button.text, "Odblokuj")

            findByName(page, "unlockPasswordField").text = "zle-haslo"
            mouseClick(button)
            tryCompare(page, "busy", false, 20000)
            compare(Notifier.error, true)
            compare(Notifier.text, "Błędne hasło.")
            compare(AuthState.status, AuthState.Locked)
            compare(lockedContent.item, page)

            findByName(page, "unlockPasswordField").text = "haslo-ewy"
            mouseClick(button)
            tryVerify(() => AuthState.status === AuthState.SignedIn, 20000)
            tryVerify(() => lockedContent.item && lockedContent.item.objectName === "homePage")

            AuthState.lock()
            locked.destroy()
            const again = createTemporaryObject(gateComponent, root)
            const againContent = findByName(again, "gateContent")
            tryVerify(() => againContent.item && againContent.item.objectName === "unlockPage", 10000)
            mouseClick(findByName(againContent.item, "otherAccount"))
            tryVerify(() => AuthState.status === AuthState.SignedOut, 10000)
            tryVerify(() => againContent.item && againContent.item.objectName === "loginPage")
            compare(AuthState.email, "")
        }
    }
}
