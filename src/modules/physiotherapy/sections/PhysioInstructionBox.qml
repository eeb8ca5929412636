import QtQuick
import Korvena
import "../../../widgets/Tint.js" as Tint

// The box that tells the examiner how to run an observation: tinted in its tone, a header with
// an icon, and the paragraph (its warning line is part of the text).
Rectangle {
    id: root
    objectName: "instructionBox"
    property color tone: Theme.primary
    property real fillOpacity: 0.08
    property string iconName
    property string header
    property string text

    implicitHeight: column.height + 2 * Theme.spacingL
    radius: 16
    color: Tint.alpha(tone, fillOpacity)
    border.width: 1.5
    border.color: Tint.alpha(tone, 0.3)

    Column {
        id: column
        x: Theme.spacingL
        y: Theme.spacingL
        width: root.width - 2 * Theme.spacingL
        spacing: Theme.spacingM
        Row {
            width: parent.width
            spacing: Theme.spacingS
            Icon {
                id: icon
                name: root.iconName
                size: 22
                color: root.tone
            }
            Text {
                objectName: "instructionHeader"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - icon.width - parent.spacing
                text: root.header
                wrapMode: Text.Wrap
                font.pixelSize: Theme.titleSmall.pixelSize
                font.weight: Font.Bold
                color: root.tone
            }
        }
        Text {
            objectName: "instructionText"
            width: parent.width
            text: root.text
            wrapMode: Text.Wrap
            font.pixelSize: Theme.bodyMedium.pixelSize
            font.weight: Font.Medium
            lineHeight: 1.4
            color: Theme.onSurface
        }
    }
}
