import QtQuick
import Korvena
import "Tint.js" as Tint

// A red contraindication banner; the message wraps beside the icon, which stays at the top left.
Item {
    id: root
    property string text
    // The room the block keeps below itself, as every block of the form does.
    property int spaceBelow: 12

    width: parent ? parent.width : implicitWidth
    implicitWidth: 360
    implicitHeight: box.height + spaceBelow
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Rectangle {
        id: box
        width: root.width
        height: Math.max(icon.height, message.implicitHeight) + 24
        radius: 12
        color: Tint.alpha(Theme.errorContainer, 0.3)
        border.width: 1
        border.color: Tint.alpha(Theme.error, 0.5)

        Icon {
            id: icon
            x: 12
            y: 12
            name: "warning_amber"
            size: 20
            height: 20
            color: Theme.error
        }
        Text {
            id: message
            objectName: "warningText"
            x: icon.x + icon.width + 12
            y: 12
            width: box.width - x - 12
            text: root.text
            wrapMode: Text.Wrap
            font.pixelSize: Theme.bodySmall.pixelSize
            font.weight: Font.Medium
            lineHeight: 1.4
            color: Theme.onErrorContainer
        }
    }
}
