import QtQuick
import QtQuick.Controls
import Korvena

// Shows what the sign-in state calls for: a spinner until the first state, then the sign-in page,
// the unlock page (signed in, records shut), the waiting page (no access yet), the recovery code
// once after it was made, or the home page. Nothing else moves between these.
Page {
    id: gate
    objectName: "signInGate"
    property int status: AuthState.status
    // The records were open in this run: a lock keeps the home page (and any page pushed above it)
    // under the window's unlock page, so unlocking returns there.
    property bool wasOpen: false
    readonly property bool keepsPageUnderLock: wasOpen && AuthState.recoveryCode === ""

    padding: 0
    background: Rectangle { color: Theme.surface }

    onStatusChanged: {
        if (status === AuthState.SignedIn)
            wasOpen = true
        else if (status !== AuthState.Locked)
            wasOpen = false
    }

    readonly property string homeUrl: "qrc:/Korvena/pages/HomePage.qml"

    BusyIndicator {
        objectName: "gateSpinner"
        anchors.centerIn: parent
        visible: gate.status === AuthState.Waiting
        running: visible
    }

    Loader {
        id: content
        objectName: "gateContent"
        anchors.fill: parent
        active: gate.status !== AuthState.Waiting
        // By URL, so start-up compiles only the page it shows.
        source: {
            switch (gate.status) {
            case AuthState.SignedIn:
                return AuthState.recoveryCode !== "" ? "qrc:/Korvena/pages/access/RecoveryCodePage.qml"
                                                     : gate.homeUrl
            case AuthState.Locked:
                return gate.keepsPageUnderLock ? gate.homeUrl : "qrc:/Korvena/pages/access/UnlockPage.qml"
            case AuthState.AwaitingAccess:
                return "qrc:/Korvena/pages/access/AccessPendingPage.qml"
            default:
                return "qrc:/Korvena/pages/LoginPage.qml"
            }
        }
    }
}
