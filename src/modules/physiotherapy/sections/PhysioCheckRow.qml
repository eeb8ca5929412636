import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena

// A dense row of one flag-map entry: the label first, the box at the row's end; a tap anywhere on
// the row toggles it. Label and stored entry may differ ("Czworogłowy uda" under "Czworogłowy").
Item {
    id: root
    objectName: key.length > 0 ? "check_" + key + "_" + entry : ""

    property alias form: binding.form
    property string key
    property string entry
    property string label
    readonly property bool checked: binding.checked
    readonly property alias box: box

    width: parent ? parent.width : implicitWidth
    implicitWidth: 280
    implicitHeight: 40

    FieldBinding { id: binding; key: root.key; entry: root.entry }

    function toggle() {
        binding.write(!binding.checked)
    }

    TapHandler { onTapped: root.toggle() }

    Text {
        objectName: "checkLabel"
        anchors.left: parent.left
        anchors.right: box.left
        anchors.rightMargin: Theme.spacingS
        anchors.verticalCenter: parent.verticalCenter
        text: root.label
        elide: Text.ElideRight
        font: Theme.bodyLarge
        color: Theme.onSurface
    }
    CheckBox {
        id: box
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        topInset: 0
        bottomInset: 0
        Material.accent: Theme.primary
        Accessible.name: root.label
        checked: binding.checked
        onToggled: binding.write(checked)
    }
}
