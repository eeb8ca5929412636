import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena

// One diagnosis on the home page: initial, name, age and time stamp, print / edit / delete, and a
// menu with what is done with all of the child's visits. Tapping the line opens the diagnosis like
// the edit button.
Item {
    id: entry

    required property int index
    required property double patientId
    required property string name
    required property string age
    required property string createdAt
    required property string initial

    signal printRequested()
    signal editRequested()
    signal deleteRequested()
    signal compareRequested()
    signal exportRequested()
    // Tab past the last button or Shift+Tab before the first: the list moves the focus on, since
    // the next entry may not exist yet (entries are made as they scroll in).
    signal tabbedPast(bool forward)

    function focusControl(last) {
        (last ? moreButton : printButton).forceActiveFocus(Qt.TabFocusReason)
    }

    implicitHeight: card.height + 12

    // A faint shadow under the card.
    Rectangle {
        x: card.x
        y: card.y + 2
        width: card.width
        height: card.height
        radius: card.radius
        color: Theme.dark ? "#33000000" : "#0F000000"
    }

    Rectangle {
        id: card
        objectName: "patientCard"
        x: 16
        y: 6
        width: entry.width - 32
        height: Math.max(72, line.implicitHeight + 16)
        radius: 16
        color: Theme.surface
        border.width: 1
        border.color: Qt.rgba(Theme.outlineVariant.r, Theme.outlineVariant.g, Theme.outlineVariant.b, 0.4)

        MouseArea {
            objectName: "entryLine"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: entry.editRequested()
        }

        Item {
            id: line
            x: 16
            y: 8
            width: card.width - 32
            height: card.height - 16
            implicitHeight: Math.max(56, texts.implicitHeight + 16)

            Rectangle {
                id: avatar
                width: 40
                height: 40
                radius: 20
                anchors.verticalCenter: parent.verticalCenter
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
                Text {
                    objectName: "entryInitial"
                    anchors.centerIn: parent
                    text: entry.initial
                    font.pixelSize: Theme.titleMedium.pixelSize
                    font.bold: true
                    color: Theme.primary
                }
            }

            Column {
                id: texts
                anchors.left: avatar.right
                anchors.leftMargin: 16
                anchors.right: actions.left
                anchors.rightMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "entryName"
                    width: parent.width
                    text: entry.name
                    elide: Text.ElideRight
                    font.pixelSize: Theme.titleMedium.pixelSize
                    font.bold: true
                    color: Theme.onSurface
                }
                Item { width: 1; height: 4 }
                Text {
                    objectName: "entryAge"
                    width: parent.width
                    text: "Wiek: " + entry.age
                    elide: Text.ElideRight
                    font: Theme.bodyMedium
                    color: Theme.onSurfaceVariant
                }
                Text {
                    objectName: "entryCreatedAt"
                    width: parent.width
                    text: "Utworzono: " + entry.createdAt
                    elide: Text.ElideRight
                    font: Theme.bodySmall
                    color: Theme.onSurfaceVariant
                    opacity: 0.7
                }
            }

            Row {
                id: actions
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                EntryIconButton {
                    id: printButton
                    objectName: "printButton"
                    Keys.onBacktabPressed: (event) => {
                        event.accepted = entry.index > 0
                        if (event.accepted)
                            entry.tabbedPast(false)
                    }
                    iconName: "print"
                    iconColor: Theme.primary
                    tip: "Drukuj / PDF"
                    onClicked: entry.printRequested()
                }
                EntryIconButton {
                    objectName: "editButton"
                    iconName: "edit"
                    iconColor: Theme.secondary
                    tip: "Edytuj"
                    onClicked: entry.editRequested()
                }
                EntryIconButton {
                    id: deleteButton
                    objectName: "deleteButton"
                    iconName: "delete_outline"
                    iconColor: "#FF5252"
                    tip: "Usuń"
                    onClicked: entry.deleteRequested()
                }
                EntryIconButton {
                    id: moreButton
                    objectName: "entryMoreButton"
                    Keys.onTabPressed: entry.tabbedPast(true)
                    iconName: "more_vert"
                    tip: "Więcej"
                    onClicked: entryMenu.open()

                    Menu {
                        id: entryMenu
                        objectName: "entryMenu"
                        y: moreButton.height
                        MenuItem {
                            objectName: "compareVisitsItem"
                            text: "Porównaj wizyty"
                            onTriggered: entry.compareRequested()
                        }
                        MenuItem {
                            objectName: "exportDataItem"
                            text: "Eksportuj dane"
                            onTriggered: entry.exportRequested()
                        }
                    }
                }
            }
        }
    }
}
