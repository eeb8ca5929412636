import QtQuick
import Korvena

// A digest section's title: icon and upper-case title, 24 above and 12 below.
Item {
    id: root
    property string title
    property string iconName

    width: parent ? parent.width : 0
    implicitHeight: Math.max(icon.height, label.implicitHeight) + 36

    Icon {
        id: icon
        y: 24
        name: root.iconName
        size: 22
        color: Theme.primary
    }
    Text {
        id: label
        objectName: "summarySectionTitle"
        x: icon.width + 8
        y: 24
        width: root.width - x
        wrapMode: Text.Wrap
        text: root.title.toUpperCase()
        font.pixelSize: Theme.titleMedium.pixelSize
        font.bold: true
        color: Theme.primary
    }
}
