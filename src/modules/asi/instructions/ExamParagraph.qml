import QtQuick
import Korvena

// A paragraph of an instruction text.
Text {
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.Wrap
    font: Theme.bodyMedium
    lineHeight: 1.4
    color: Theme.onSurface
}
