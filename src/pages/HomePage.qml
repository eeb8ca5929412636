import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena

// The list of diagnoses; for now the signed-in therapist's landing page.
Page {
    id: page
    objectName: "homePage"
    title: "Korvena"
    background: Rectangle { color: Theme.surfaceContainerLowest }

    header: ToolBar {
        Material.background: Theme.primary
        Label {
            anchors.centerIn: parent
            text: page.title
            font: Theme.titleLarge
            color: Theme.onPrimary
        }
    }

    Label {
        anchors.centerIn: parent
        text: AuthState.displayName.length > 0 ? "Zalogowano: " + AuthState.displayName : "Zalogowano"
        font: Theme.bodyMedium
        color: Theme.bodyMediumColor
    }
}
