import QtQuick
import Korvena
import "Tint.js" as Tint

// The card every section returns: a tinted header with an icon tile and the title, and a
// start-aligned column of the section's controls (each takes the body's width by default).
Item {
    id: card
    property string title
    property string iconName
    default property alias content: body.data
    readonly property alias body: body
    // The room the block keeps below itself, as every block of the form does.
    property int spaceBelow: 24

    width: parent ? parent.width : implicitWidth
    implicitWidth: 400
    implicitHeight: frame.height + spaceBelow

    SoftShadow {
        x: frame.x; y: frame.y; width: frame.width; height: frame.height
        radius: 24; offsetY: 8; blur: 16
        color: Tint.alpha(Theme.primary, 0.04)
    }
    SoftShadow {
        x: frame.x; y: frame.y; width: frame.width; height: frame.height
        radius: 24; offsetY: 1; blur: 2
        color: "#05000000"
    }

    Rectangle {
        id: frame
        width: card.width
        height: header.height + body.height + 40
        radius: 24
        color: Theme.surface
        Accessible.role: Accessible.Grouping
        Accessible.name: card.title

        // The header's fill is rounded at the top only: its lower corners are covered.
        Rectangle {
            width: parent.width
            height: header.height + 24
            radius: 24
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Tint.alpha(Theme.primary, 0.08) }
                GradientStop { position: 1; color: Tint.alpha(Theme.primary, 0.02) }
            }
        }
        Rectangle {
            y: header.height
            width: parent.width
            height: 24
            color: Theme.surface
        }
        Rectangle {
            y: header.height - 1
            width: parent.width
            height: 1
            color: Tint.alpha(Theme.primary, 0.08)
        }

        Item {
            id: header
            width: parent.width
            height: Math.max(tile.height, titleText.implicitHeight) + 32

            Rectangle {
                id: tile
                x: 20
                anchors.verticalCenter: parent.verticalCenter
                width: 38
                height: 38
                radius: 12
                color: Tint.alpha(Theme.primary, 0.10)
                Icon {
                    anchors.centerIn: parent
                    name: card.iconName
                    size: 22
                    color: Theme.primary
                }
            }
            Text {
                id: titleText
                objectName: "cardTitle"
                x: tile.x + tile.width + 16
                width: header.width - x - 20
                anchors.verticalCenter: parent.verticalCenter
                text: card.title
                wrapMode: Text.Wrap
                font.pixelSize: Theme.titleMedium.pixelSize
                font.weight: Font.Bold
                font.letterSpacing: 0.5
                color: Theme.onSurface
            }
        }

        // Padded 20 on every side; controls take its width through their own `width: parent.width`.
        Column {
            id: body
            x: 20
            y: header.height + 20
            width: parent.width - 40
        }

        Rectangle {
            anchors.fill: parent
            radius: 24
            color: "transparent"
            border.width: 1
            border.color: Tint.alpha(Theme.outlineVariant, 0.4)
        }
    }
}
