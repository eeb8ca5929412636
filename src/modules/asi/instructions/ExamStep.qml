import QtQuick
import Korvena

// One numbered recommendation: the number in a primary circle, the text beside it.
Item {
    id: root
    property int number: 1
    property string text

    width: parent ? parent.width : implicitWidth
    implicitWidth: 300
    implicitHeight: Math.max(circle.height, body.implicitHeight) + 8

    Rectangle {
        id: circle
        width: 26
        height: 26
        radius: 13
        color: Theme.primary
        Text {
            objectName: "stepNumber"
            anchors.centerIn: parent
            text: String(root.number)
            font.pixelSize: Theme.labelMedium.pixelSize
            font.weight: Font.Bold
            color: "#FFFFFF"
        }
    }
    Text {
        id: body
        objectName: "stepText"
        x: circle.width + 10
        width: root.width - x
        text: root.text
        wrapMode: Text.Wrap
        font: Theme.bodyMedium
        lineHeight: 1.45
        color: Theme.onSurface
    }
}
