import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Shapes
import Korvena

// The pinned, collapsing header of the home page: 180 high at the top of the list, 56 when
// scrolled, taller with a zoomed background when the list is pulled past its top.
Item {
    id: bar
    objectName: "homeHeaderBar"

    // How far the list is scrolled from its top; negative while pulled down.
    property real scrollOffset: 0
    readonly property real expandedHeight: 180
    readonly property real collapsedHeight: 56
    // 1 fully expanded, 0 collapsed.
    readonly property real expansion: Math.max(0, Math.min(1, (height - collapsedHeight)
                                                                / (expandedHeight - collapsedHeight)))

    signal handbookRequested()
    signal backupRequested()
    signal restoreRequested()
    signal signOutRequested()
    signal accessRequested()
    signal changePasswordRequested()

    height: Math.max(collapsedHeight, expandedHeight - scrollOffset)
    clip: true

    Item {
        id: background
        anchors.fill: parent
        // The stretch zoom: the background grows from its centre when pulled past the top.
        scale: Math.max(1, bar.height / bar.expandedHeight)

        Shape {
            anchors.fill: parent
            ShapePath {
                strokeWidth: -1
                fillGradient: LinearGradient {
                    x1: 0
                    y1: 0
                    x2: background.width
                    y2: background.height
                    GradientStop { position: 0; color: "#3F51B5" }
                    GradientStop { position: 1; color: "#00BCD4" }
                }
                startX: 0
                startY: 0
                PathLine { x: background.width; y: 0 }
                PathLine { x: background.width; y: background.height }
                PathLine { x: 0; y: background.height }
                PathLine { x: 0; y: 0 }
            }
        }

        Icon {
            name: "psychology"
            size: 160
            color: "#1AFFFFFF"
            anchors.right: parent.right
            anchors.rightMargin: -30
            y: -30 - (bar.expandedHeight - Math.min(bar.height, bar.expandedHeight)) / 2
        }
    }

    Button {
        id: handbookButton
        objectName: "handbookButton"
        anchors.right: menuButton.left
        anchors.rightMargin: 8
        // Moves up with the collapsing background and fades out before it is covered.
        y: 48 - (bar.expandedHeight - Math.min(bar.height, bar.expandedHeight)) / 2
        opacity: Math.max(0, (bar.expansion - 0.4) / 0.6)
        visible: opacity > 0
        leftPadding: 16
        rightPadding: 20
        topPadding: 10
        bottomPadding: 10
        Material.elevation: 4
        font.pixelSize: Theme.titleSmall.pixelSize
        font.bold: true
        font.capitalization: Font.MixedCase
        text: "Otwórz Podręcznik"
        background: Rectangle {
            implicitHeight: 40
            radius: 30
            color: handbookButton.down ? Qt.darker(Theme.secondary, 1.15) : Theme.secondary
            Rectangle {
                anchors.fill: parent
                anchors.topMargin: 3
                z: -1
                radius: parent.radius
                color: "#33000000"
            }
        }
        contentItem: Row {
            spacing: 8
            Icon {
                name: "menu_book"
                size: 24
                color: "#FFFFFF"
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: handbookButton.text
                font: handbookButton.font
                color: "#FFFFFF"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        onClicked: bar.handbookRequested()
        FocusRing { radius: 30; border.color: "#FFFFFF" }
    }

    Text {
        objectName: "homeTitle"
        text: "Korvena"
        x: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        // Larger while expanded, the toolbar size when collapsed.
        transformOrigin: Item.BottomLeft
        scale: 1 + 0.5 * bar.expansion
        font.pixelSize: Theme.titleLarge.pixelSize
        font.weight: Font.Bold
        color: "#FFFFFF"
    }

    // Stays in the collapsed bar: what concerns the whole data folder and the session.
    ToolButton {
        id: menuButton
        objectName: "homeMenuButton"
        anchors.right: parent.right
        anchors.rightMargin: 4
        y: Math.max(4, 48 - (bar.expandedHeight - Math.min(bar.height, bar.expandedHeight)) / 2)
        implicitWidth: 48
        implicitHeight: 48
        contentItem: Icon {
            name: "more_vert"
            color: "#FFFFFF"
        }
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: "Więcej"
        Accessible.name: "Więcej"
        onClicked: homeMenu.open()
        FocusRing { radius: 24; outset: 0; border.color: "#FFFFFF" }

        Menu {
            id: homeMenu
            objectName: "homeMenu"
            y: menuButton.height
            MenuItem {
                objectName: "backupItem"
                text: "Kopia zapasowa"
                onTriggered: bar.backupRequested()
            }
            MenuItem {
                objectName: "restoreItem"
                text: "Przywróć z kopii"
                onTriggered: bar.restoreRequested()
            }
            MenuItem {
                objectName: "accessItem"
                visible: AuthState.usesKeySlots
                height: visible ? implicitHeight : 0
                text: "Dostęp terapeutów"
                onTriggered: bar.accessRequested()
            }
            MenuItem {
                objectName: "changePasswordItem"
                text: "Zmień hasło"
                onTriggered: bar.changePasswordRequested()
            }
            MenuSeparator {}
            MenuItem {
                objectName: "signOutItem"
                text: "Wyloguj"
                onTriggered: bar.signOutRequested()
            }
        }
    }
}
