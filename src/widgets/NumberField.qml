import QtQuick
import Korvena

// A numeric-keyboard field bound by key. Nothing is checked or converted: typed text is stored as text.
Item {
    id: root
    objectName: key.length > 0 ? "number_" + key : ""

    property alias form: binding.form
    property string key
    property string label
    property string hint
    property string iconName
    // The room the block keeps below itself, as every block of the form does.
    property int spaceBelow: 16
    readonly property alias field: field

    width: parent ? parent.width : implicitWidth
    implicitWidth: 200
    implicitHeight: field.height + spaceBelow

    FieldBinding { id: binding; key: root.key }

    OutlinedTextField {
        id: field
        width: root.width
        label: root.label
        hint: root.hint
        iconName: root.iconName
        radius: 12
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        text: binding.text
        onEdited: function(text) { binding.write(text) }
    }
}
