import QtQuick
import Korvena

// The heading of one test inside a section (8 above, 6 below; the lateralization section uses 16/8).
Text {
    width: parent ? parent.width : implicitWidth
    topPadding: 8
    bottomPadding: 6
    wrapMode: Text.Wrap
    font.family: "Roboto"
    font.pixelSize: 14
    font.weight: Font.Bold
    color: Theme.primary
}
