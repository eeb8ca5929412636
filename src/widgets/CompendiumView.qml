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
        // Qt 6.4's Loader refuses bound components, so the rows are built unbound and reach the
        // outer ids unqualified.
        // qmllint disable unqualified
        delegate: RowLoader {
            required property var modelData
            row: modelData
            width: view.width
            sourceComponent: modelData.kind === "section" ? sectionTitle
                           : modelData.kind === "step" ? step
                           : modelData.kind === "interpretation" ? interpretation
                           : modelData.kind === "warning" ? warning : null
        }
        // qmllint enable unqualified
    }

    Component {
        id: sectionTitle
        ExamSectionTitle { objectName: "compendiumSection"; text: (parent as RowLoader)?.row.text ?? ""; iconName: (parent as RowLoader)?.row.icon ?? "" }
    }
    Component {
        id: step
        ExamStep { objectName: "compendiumStep"; number: (parent as RowLoader)?.row.number ?? 0; text: (parent as RowLoader)?.row.text ?? "" }
    }
    Component {
        id: interpretation
        ExamInterpretationBox { objectName: "compendiumInterpretation"; text: (parent as RowLoader)?.row.text ?? "" }
    }
    Component {
        id: warning
        ExamWarningBox { objectName: "compendiumWarning"; text: (parent as RowLoader)?.row.text ?? "" }
    }
}
