import QtQuick
import Korvena

// One Material Icons glyph by its ligature name ("person", "lock").
Text {
    property string name
    property int size: 24

    text: name
    font.family: "Material Icons"
    font.pixelSize: size
    color: Theme.onSurfaceVariant
    textFormat: Text.PlainText
    renderType: Text.QtRendering
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    // A glyph's ligature name means nothing read aloud; its control carries the name.
    Accessible.ignored: true
}
