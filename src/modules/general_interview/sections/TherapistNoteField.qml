import QtQuick
import QtQuick.Controls
import Korvena
import "../../../widgets/Tint.js" as Tint

// One note of the notebook: a title, then a multi-line field `lines` high that scrolls beyond
// them; dictation adds the text on a new line after what is there.
Column {
    id: root
    objectName: "note_" + noteKey

    property SummaryController notebook
    property string noteKey
    property string title
    property string hint
    property string iconName
    property string fieldKey
    property int lines: 5
    readonly property alias area: area

    width: parent ? parent.width : 0
    spacing: 6

    FieldBinding { id: binding; object: root.notebook; key: root.noteKey }

    function takeDictation(dictated) {
        const current = binding.text
        binding.write(current.length > 0 ? current + "\n" + dictated : dictated)
    }
    function dictate() {
        return SttSimulator.showSttDialog(fieldKey, title, function(text) { root.takeDictation(text) }, root)
    }

    Text {
        text: root.title
        font.pixelSize: Theme.titleSmall.pixelSize
        font.bold: true
        color: Theme.primary
    }

    Rectangle {
        width: root.width
        height: Math.ceil(area.font.pixelSize * 1.45) * root.lines + 28
        radius: 14
        color: "transparent"
        border.width: area.activeFocus ? 2 : 1
        border.color: area.activeFocus ? Theme.primary : Tint.alpha(Theme.outlineVariant, 0.7)

        Icon {
            id: leading
            x: 12
            y: 14
            name: root.iconName
            size: 22
            color: Theme.primary
        }

        ScrollView {
            id: scroller
            x: leading.x + leading.width + 8
            y: 2
            width: parent.width - x - mic.width - 8
            height: parent.height - 4
            clip: true
            TextArea {
                id: area
                objectName: "noteArea"
                wrapMode: TextEdit.Wrap
                placeholderText: root.hint
                placeholderTextColor: Tint.alpha(Theme.onSurfaceVariant, 0.5)
                font: Theme.bodyMedium
                color: Theme.onSurface
                background: null
                selectByMouse: true
                // The notebook holds the note; writing back the text it already holds does nothing.
                text: binding.text
                onTextChanged: binding.write(text)
                // Tab leaves the note instead of typing a tab.
                KeyNavigation.priority: KeyNavigation.BeforeItem
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                Accessible.name: root.title
            }
        }

        ToolButton {
            id: mic
            objectName: "noteMicButton"
            anchors.right: parent.right
            anchors.rightMargin: 4
            y: 8
            width: 40
            height: 40
            padding: 0
            contentItem: Icon { name: "mic_none"; size: 22; color: Theme.primary }
            ToolTip.visible: hovered
            ToolTip.delay: 500
            ToolTip.text: "Podyktuj głosowo"
            onClicked: root.dictate()
            Accessible.name: "Podyktuj głosowo"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            FocusRing { radius: 20; outset: 0 }
        }
    }
    Item { width: 1; height: 14 }
}
