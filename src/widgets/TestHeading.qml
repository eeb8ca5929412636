import QtQuick
import Korvena

// The heading of one test inside a section (8 above, 6 below; the lateralization section uses 16/8).
// Sections set their own padding and colour where a sub-heading differs.
Text {
    width: parent ? parent.width : implicitWidth
    topPadding: Theme.spacingS
    bottomPadding: 6
    wrapMode: Text.Wrap
    font.pixelSize: Theme.titleSmall.pixelSize
    font.weight: Font.Bold
    color: Theme.primary
}
