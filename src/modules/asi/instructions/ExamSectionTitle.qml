import QtQuick
import Korvena

// A heading inside an instruction text: icon and title in the primary colour.
Item {
    id: root
    property string text
    property string iconName

    width: parent ? parent.width : implicitWidth
    implicitWidth: 300
    implicitHeight: Math.max(icon.height, title.implicitHeight) + 18

    Icon {
        id: icon
        y: 12 + (title.implicitHeight > height ? (Math.min(title.implicitHeight, 20) - height) / 2 : 0)
        name: root.iconName
        size: 16
        height: 16
        color: Theme.primary
    }
    Text {
        id: title
        x: icon.width + 8
        y: 12
        width: root.width - x
        text: root.text
        wrapMode: Text.Wrap
        font.pixelSize: Theme.titleSmall.pixelSize
        font.weight: Font.Bold
        color: Theme.primary
    }
}
