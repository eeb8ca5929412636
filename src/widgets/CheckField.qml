import QtQuick
import QtQuick.Controls
import Korvena

// A check box bound to one entry of a flag map of the record (`key`, `entry`). The map's own
// rules apply: the gait map, for one, keeps a single entry, and the other boxes follow it.
CheckBox {
    id: root
    objectName: key.length > 0 ? "check_" + key + "_" + entry : ""

    property alias form: binding.form
    property string key
    property string entry
    property string label

    text: label
    font: Theme.bodyMedium
    checked: binding.checked
    onToggled: binding.write(checked)
    Keys.onReturnPressed: toggle(), toggled()
    Keys.onEnterPressed: toggle(), toggled()
    Accessible.name: label

    FocusRing { radius: 4; outset: 0 }

    FieldBinding { id: binding; key: root.key; entry: root.entry }
}
