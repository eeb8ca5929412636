import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena

// The root view: one window, its theme, the message bar and the gate as home.
ApplicationWindow {
    id: window
    title: "Korvena"
    // The preferred and the smallest usable size; start-up fits them to the screen and shows
    // the window where it was left.
    width: 1280
    height: 820
    minimumWidth: 800
    minimumHeight: 560
    visible: false
    color: Theme.surface

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.surface
    Material.foreground: Theme.onSurface
    font.family: Theme.fontFamily

    StackView {
        id: stack
        objectName: "rootStack"
        anchors.fill: parent
        initialItem: SignInGate { id: gate }
    }

    // The idle lock covers whatever is open; unlocking uncovers the same page.
    Loader {
        objectName: "lockOverlay"
        anchors.fill: parent
        active: AuthState.status === AuthState.Locked && gate.keepsPageUnderLock
        source: "qrc:/Korvena/pages/access/UnlockPage.qml"
    }

    IdleLock {
        running: AuthState.status === AuthState.SignedIn || AuthState.status === AuthState.AwaitingAccess
        onIdle: AuthState.lock()
    }

    // Floating buttons of the pages keep clear of it.
    readonly property Item messageBar: windowMessageBar

    MessageBar {
        id: windowMessageBar
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
    }
}
