import QtQuick
import Korvena
import "../../../widgets/Tint.js" as Tint

// How to read a result: a teal box of "• " lines.
Item {
    id: root
    property string text
    readonly property alias bulleted: lines
    readonly property color teal: "#009688"

    width: parent ? parent.width : implicitWidth
    implicitWidth: 300
    implicitHeight: 8 + box.height

    Rectangle {
        id: box
        y: 8
        width: root.width
        height: Math.max(icon.height, lines.implicitHeight) + 24
        radius: 12
        color: Tint.alpha(root.teal, 0.07)
        border.width: 1
        border.color: Tint.alpha(root.teal, 0.30)

        Icon { id: icon; x: 12; y: 12; name: "bar_chart"; size: 18; height: 18; color: root.teal }
        BulletedText {
            id: lines
            x: icon.x + icon.width + 8
            y: 12
            width: box.width - x - 12
            text: root.text
            bullet: "•"
            plainUnless: ["•"]
        }
    }
}
