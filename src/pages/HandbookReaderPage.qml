import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena

// The handbook reader; for now its title bar and the way back.
Page {
    id: page
    objectName: "handbookReaderPage"
    title: "Podręcznik Diagnosty"
    background: Rectangle { color: Theme.surface }

    header: ToolBar {
        Material.background: Theme.primary
        Material.foreground: Theme.onPrimary
        ToolButton {
            id: back
            objectName: "backButton"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            contentItem: Icon {
                name: "arrow_back"
                color: Theme.onPrimary
            }
            onClicked: page.StackView.view.pop()
        }
        Label {
            anchors.left: back.right
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: page.title
            font: Theme.titleLarge
            color: Theme.onPrimary
        }
    }
}
