import QtQuick
import Korvena

// The keyboard focus mark: a ring around its parent while the parent has focus from the keyboard
// (a control's visualFocus; a plain item only takes focus from the keyboard). Draws nothing else.
Rectangle {
    id: ring
    property Item target: parent
    // How far the ring stands out of the target; negative draws it inside (a clipped frame).
    property real outset: 3
    // Any item may be the target and only controls have visualFocus: the lookup is marked for the linter.
    readonly property bool shown: target !== null && target.visible
                                  && (target.visualFocus !== undefined ? target.visualFocus : target.activeFocus) // qmllint disable type

    x: -outset
    y: -outset
    width: target ? target.width + 2 * outset : 0
    height: target ? target.height + 2 * outset : 0
    z: 100
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: Theme.primary
    Accessible.ignored: true
}
