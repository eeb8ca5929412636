import QtQuick
import QtQuick.Controls
import Korvena

// Shows what the sign-in state calls for: a spinner until the first state, then the
// sign-in page or the home page. Nothing else moves between these two.
Page {
    id: gate
    objectName: "signInGate"
    property int status: AuthState.status

    padding: 0
    background: Rectangle { color: Theme.surface }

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
        source: gate.status === AuthState.SignedIn ? "qrc:/Korvena/pages/HomePage.qml"
                                                   : "qrc:/Korvena/pages/LoginPage.qml"
    }
}
