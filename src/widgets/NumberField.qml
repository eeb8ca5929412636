import QtQuick
import Korvena
import "FormLookup.js" as FormLookup

// A numeric-keyboard field bound by key. Nothing is checked or converted: typed text is stored as text.
Item {
    id: root
    objectName: key.length > 0 ? "number_" + key : ""

    property FormState form: FormLookup.formOf(root)
    property string key
    property string label
    property string hint
    property string iconName
    property int spaceBelow: 16
    readonly property alias field: field

    width: parent ? parent.width : implicitWidth
    implicitWidth: 200
    implicitHeight: field.height + spaceBelow

    OutlinedTextField {
        id: field
        width: root.width
        label: root.label
        hint: root.hint
        iconName: root.iconName
        radius: 12
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        text: FormLookup.text(root.form && root.key.length > 0 ? root.form.values[root.key] : null)
        onEdited: function(text) {
            if (root.form && root.key.length > 0)
                root.form.setValue(root.key, text)
        }
    }
}
