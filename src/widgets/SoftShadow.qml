import QtQuick

// A blurred drop shadow from stacked translucent outlines: works in every scene graph backend.
Item {
    id: shadow
    property real radius: 16
    property real offsetY: 10
    property real blur: 20
    property color color: "#0D000000"
    readonly property int steps: 8

    Repeater {
        model: shadow.steps
        Rectangle {
            readonly property real spread: shadow.blur * (index + 1) / shadow.steps
            x: -spread / 2
            y: shadow.offsetY - spread / 2
            width: shadow.width + spread
            height: shadow.height + spread
            radius: shadow.radius + spread / 2
            color: "transparent"
            border.width: shadow.blur / shadow.steps
            border.color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b,
                                  shadow.color.a * 0.5 * (1 - index / shadow.steps))
        }
    }
    Rectangle {
        x: shadow.blur / 4
        y: shadow.offsetY + shadow.blur / 4
        width: shadow.width - shadow.blur / 2
        height: shadow.height - shadow.blur / 2
        radius: shadow.radius
        color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a * 0.6)
    }
}
