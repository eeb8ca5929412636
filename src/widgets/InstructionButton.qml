pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena

// The button of a section that opens its compendium in a sheet over the form. Every press builds
// a fresh sheet, gone once it closes, so each opening starts at its first height and at the top.
Item {
    id: root
    objectName: "instructionButton"
    property string text
    // The compendium view shown in the sheet.
    property Component compendium
    // The open sheet, or null once it has closed (it removes itself).
    property CompendiumSheet sheet: null
    readonly property alias button: button
    // The room the block keeps below itself, as every block of the form does.
    property int spaceBelow: Theme.spacingS

    width: parent ? parent.width : implicitWidth
    implicitWidth: button.implicitWidth
    implicitHeight: button.height + spaceBelow

    function open() {
        if (sheet)
            return sheet
        sheet = sheetComponent.createObject(root, { contentComponent: root.compendium })
        sheet.open()
        return sheet
    }

    Button {
        id: button
        objectName: "compendiumButton"
        text: root.text
        Material.background: Theme.secondaryContainer
        Material.foreground: Theme.onSecondaryContainer
        Material.elevation: 2
        leftPadding: Theme.spacingL
        rightPadding: Theme.spacingXL
        contentItem: Row {
            spacing: Theme.spacingS
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "menu_book"
                size: 18
                color: Theme.onSecondaryContainer
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.text
                font: Theme.labelLarge
                color: Theme.onSecondaryContainer
            }
        }
        onClicked: root.open()
        Keys.onReturnPressed: root.open()
        Keys.onEnterPressed: root.open()
        Accessible.name: root.text
        FocusRing { radius: 6; outset: 0 }
    }

    Component {
        id: sheetComponent
        CompendiumSheet {
            onClosed: {
                // Focus goes back to the button that opened the sheet.
                if (button.visible)
                    button.forceActiveFocus(Qt.TabFocusReason)
                destroy()
            }
        }
    }
}
