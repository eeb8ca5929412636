import QtQuick
import QtTest
import Korvena
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 700

    Component {
        id: gateComponent
        SignInGate {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "SignInGate"
        when: windowShown

        function findByName(item, name) {
            return Utils.findByName(item, name)
        }

        function test_states_data() {
            return [
                { tag: "waiting", status: AuthState.Waiting, spinner: true, page: "" },
                { tag: "signed out", status: AuthState.SignedOut, spinner: false, page: "loginPage" },
                { tag: "signed in", status: AuthState.SignedIn, spinner: false, page: "homePage" },
            ]
        }

        function test_states(data) {
            const gate = createTemporaryObject(gateComponent, root, { status: data.status })
            verify(gate)
            const spinner = findByName(gate, "gateSpinner")
            compare(spinner.visible, data.spinner)
            const content = findByName(gate, "gateContent")
            if (data.page === "") {
                compare(content.item, null)
            } else {
                tryVerify(() => content.item !== null)
                compare(content.item.objectName, data.page)
            }
        }

        function test_follows_stream_both_ways() {
            const gate = createTemporaryObject(gateComponent, root, { status: AuthState.Waiting })
            const content = findByName(gate, "gateContent")
            gate.status = AuthState.SignedOut
            tryVerify(() => content.item && content.item.objectName === "loginPage")
            gate.status = AuthState.SignedIn
            tryVerify(() => content.item && content.item.objectName === "homePage")
            gate.status = AuthState.SignedOut
            tryVerify(() => content.item && content.item.objectName === "loginPage")
        }
    }
}
