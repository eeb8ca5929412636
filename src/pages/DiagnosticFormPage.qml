import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena

// The diagnosis form. Opened with the stored record (with its "id") or null for a new one.
Page {
    id: page
    objectName: "diagnosticFormPage"

    property var initialRecord: null

    header: ToolBar {
        ToolButton {
            objectName: "backButton"
            text: "Wróć"
            onClicked: page.StackView.view.pop()
        }
    }
}
