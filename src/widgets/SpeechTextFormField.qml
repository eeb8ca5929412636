import QtQuick
import QtQuick.Controls
import Korvena
import "Tint.js" as Tint

// A note field of the form with a microphone: the dictated text replaces the field's text
// (appendsDictation adds it after the text instead, for the notebook).
Item {
    id: root
    objectName: key.length > 0 ? "speech_" + key : ""

    property alias form: binding.form
    property string key
    property string label
    property string hint
    property string fieldKey
    property int maxLines: 1
    property int inputMethodHints: Qt.ImhNone
    property bool appendsDictation: false
    // The room the block keeps below itself, as every block of the form does.
    property int spaceBelow: 16
    property alias text: field.text
    readonly property alias field: field

    width: parent ? parent.width : implicitWidth
    implicitWidth: 280
    implicitHeight: field.height + spaceBelow

    FieldBinding { id: binding; key: root.key }
    // A keyless field keeps its own text for its owner to read.
    property string _ownText

    function store(value) {
        if (root.key.length > 0)
            binding.write(value)
        else
            root._ownText = value
    }

    function takeDictation(dictated) {
        const current = field.text
        if (root.appendsDictation && current.length > 0)
            store(current + (/\s$/.test(current) ? "" : " ") + dictated)
        else
            store(dictated)
    }

    function dictate() {
        return SttSimulator.showSttDialog(root.fieldKey, root.label, function(text) { root.takeDictation(text) }, root)
    }

    OutlinedTextField {
        id: field
        width: root.width
        height: 56
        label: root.label
        hint: root.hint
        radius: 16
        fillColor: Tint.alpha(Theme.surfaceContainerHighest, 0.2)
        inputMethodHints: root.inputMethodHints
        trailingWidth: 40
        text: root.key.length > 0 ? binding.text : root._ownText
        onEdited: function(text) { root.store(text) }

        ToolButton {
            id: mic
            objectName: "micButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: 40
            height: 40
            padding: 0
            contentItem: Icon { name: "mic_none"; size: 22; color: Theme.primary }
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: "Podyktuj tekst"
            onClicked: root.dictate()
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Accessible.name: "Podyktuj tekst"
            Accessible.description: root.label
            FocusRing { outset: 0; radius: 20 }
        }
    }
}
