import QtQuick
import Korvena

// A compendium: its title, its subtitle and its instruction blocks one after another, given as
// a table: { kind: "section", text, icon }, { kind: "step", number, text },
// { kind: "interpretation", text } or { kind: "warning", text }. The blocks keep their own margins.
Column {
    id: view
    property string title
    property string subtitle
    property var blocks: []

    width: parent ? parent.width : implicitWidth

    Text {
        objectName: "compendiumTitle"
        width: view.width - 40
        text: view.title
        wrapMode: Text.Wrap
        font.pixelSize: Theme.headlineMedium.pixelSize
        font.weight: Font.Bold
        color: Theme.primary
    }
    Item { width: 1; height: 8 }
    Text {
        objectName: "compendiumSubtitle"
        width: view.width
        text: view.subtitle
        wrapMode: Text.Wrap
        font: Theme.titleMedium
        color: Theme.onSurfaceVariant
    }
    Item { width: 1; height: 24 }

    Repeater {
        model: view.blocks
        delegate: Loader {
            required property var modelData
            readonly property var block: modelData
            width: view.width
            sourceComponent: modelData.kind === "section" ? sectionTitle
                           : modelData.kind === "step" ? step
                           : modelData.kind === "interpretation" ? interpretation
                           : modelData.kind === "warning" ? warning : null
        }
    }

    Component {
        id: sectionTitle
        ExamSectionTitle { objectName: "compendiumSection"; text: parent ? parent.block.text : ""; iconName: parent ? parent.block.icon : "" }
    }
    Component {
        id: step
        ExamStep { objectName: "compendiumStep"; number: parent ? parent.block.number : 0; text: parent ? parent.block.text : "" }
    }
    Component {
        id: interpretation
        ExamInterpretationBox { objectName: "compendiumInterpretation"; text: parent ? parent.block.text : "" }
    }
    Component {
        id: warning
        ExamWarningBox { objectName: "compendiumWarning"; text: parent ? parent.block.text : "" }
    }
}
