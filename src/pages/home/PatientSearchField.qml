import QtQuick
import QtQuick.Controls
import Korvena

// The outlined search field of the list: search icon, hint, and a clear button while it holds text.
Rectangle {
    id: root
    property alias text: input.text
    property alias input: input

    implicitHeight: 56
    radius: 16
    color: "transparent"
    border.width: input.activeFocus ? 2 : 1
    border.color: input.activeFocus ? Theme.primary : Theme.outline

    Icon {
        id: leading
        name: "search"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.onSurfaceVariant
    }

    TextField {
        id: input
        objectName: "searchField"
        anchors.left: leading.right
        anchors.leftMargin: 12
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 0 : 16
        anchors.verticalCenter: parent.verticalCenter
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        background: null
        font.pixelSize: Theme.bodyLarge.pixelSize
        color: Theme.onSurface
        placeholderText: "Szukaj pacjenta..."
        placeholderTextColor: Theme.onSurfaceVariant
        selectByMouse: true
        Accessible.name: "Szukaj pacjenta"
        Accessible.searchEdit: true
        ToolTip.visible: hovered && !activeFocus
        ToolTip.delay: 800
        ToolTip.text: "Szukaj pacjenta (Ctrl+F)"
    }

    ToolButton {
        id: clear
        objectName: "clearSearchButton"
        visible: input.text.length > 0
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        contentItem: Icon {
            name: "clear"
            color: Theme.onSurfaceVariant
        }
        onClicked: input.clear()
        Accessible.name: "Wyczyść wyszukiwanie"
        FocusRing { radius: 20; outset: 0 }
    }
}
