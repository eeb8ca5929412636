import QtQuick
import Korvena
import "../../../widgets/Tint.js" as Tint

// A caution in an instruction text: a tertiary box of "⚠ " lines.
Item {
    id: root
    property string text
    readonly property alias bulleted: lines

    width: parent ? parent.width : implicitWidth
    implicitWidth: 300
    implicitHeight: 8 + box.height + 4

    Rectangle {
        id: box
        y: 8
        width: root.width
        height: Math.max(icon.height, lines.implicitHeight) + 24
        radius: 12
        color: Tint.alpha(Theme.tertiary, 0.08)
        border.width: 1
        border.color: Tint.alpha(Theme.tertiary, 0.40)

        Icon { id: icon; x: 12; y: 12; name: "warning_amber"; size: 18; height: 18; color: Theme.tertiary }
        BulletedText {
            id: lines
            x: icon.x + icon.width + 8
            y: 12
            width: box.width - x - 12
            text: root.text
            bullet: "⚠"
            plainUnless: ["⚠", "•"]
            weight: Font.Medium
        }
    }
}
