import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena

// The controls of a section given as a table of rows, top to bottom, each naming its kind:
//   { kind: "instruction", text, compendium }                 button opening a compendium sheet
//   { kind: "heading", text, size: "medium" | "small", tone: "secondary" | "primary" }
//   { kind: "choice", key, label, hint, icon, options }       dropdown storing the option's code
//   { kind: "observation", key, label, hint, fieldKey }       dictated one-line note
//   { kind: "slider", key, heading, from, to, start, labels, otherLabel }
//   { kind: "caption", text, size: "small" | "caption" }      grey line
//   { kind: "check", key, entry }                             one box of a flag map, labelled by its entry
//   { kind: "divider", height }
Column {
    id: root
    property var rows: []

    width: parent ? parent.width : implicitWidth

    function componentFor(kind) {
        switch (kind) {
        case "instruction": return instructionRow
        case "heading": return headingRow
        case "choice": return choiceRow
        case "observation": return observationRow
        case "slider": return sliderRow
        case "caption": return captionRow
        case "check": return checkRow
        case "divider": return dividerRow
        }
        console.warn("Formularz: nieznany rodzaj wiersza sekcji \"" + kind + "\"")
        return null
    }

    Repeater {
        model: root.rows
        // Qt 6.4's Loader refuses bound components, so the rows are built unbound and reach the
        // outer ids unqualified.
        // qmllint disable unqualified
        delegate: RowLoader {
            required property var modelData
            row: modelData
            width: root.width
            sourceComponent: root.componentFor(modelData.kind)
        }
        // qmllint enable unqualified
    }

    Component {
        id: instructionRow
        InstructionButton {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            text: row.text || ""
            compendium: row.compendium || null
        }
    }
    Component {
        id: headingRow
        Text {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            width: parent ? parent.width : implicitWidth
            topPadding: Theme.spacingS
            bottomPadding: Theme.spacingM
            text: row.text || ""
            wrapMode: Text.Wrap
            font.pixelSize: row.size === "medium" ? Theme.titleMedium.pixelSize : Theme.titleSmall.pixelSize
            font.weight: Font.Bold
            color: row.tone === "secondary" ? Theme.secondary : row.tone === "primary" ? Theme.primary : Theme.onSurface
        }
    }
    Component {
        id: choiceRow
        ChoiceField {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            key: row.key || ""
            label: row.label || ""
            hint: row.hint || ""
            iconName: row.icon || ""
            options: row.options || []
            radius: 12
        }
    }
    Component {
        id: observationRow
        SpeechTextFormField {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            key: row.key || ""
            label: row.label || ""
            hint: row.hint || ""
            fieldKey: row.fieldKey || ""
        }
    }
    Component {
        id: sliderRow
        IndicatorSlider {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            key: row.key || ""
            heading: row.heading || ""
            from: row.from !== undefined ? row.from : 0
            to: row.to !== undefined ? row.to : 10
            stepSize: 1
            defaultValue: row.start !== undefined ? row.start : from
            valueLabels: row.labels || []
            otherLabel: row.otherLabel || ""
        }
    }
    Component {
        id: captionRow
        Text {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            width: parent ? parent.width : implicitWidth
            bottomPadding: Theme.spacingS
            text: row.text || ""
            wrapMode: Text.Wrap
            font.pixelSize: row.size === "caption" ? Theme.caption.pixelSize : Theme.bodySmall.pixelSize
            color: Theme.onSurfaceVariant
        }
    }
    Component {
        id: checkRow
        CheckField {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            key: row.key || ""
            entry: row.entry || ""
            label: row.entry || ""
            padding: 0
            spacing: Theme.spacingXS
            Material.accent: Theme.primary
        }
    }
    Component {
        id: dividerRow
        Item {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            width: parent ? parent.width : implicitWidth
            height: row.height || 16
            Rectangle {
                y: Math.floor(parent.height / 2)
                width: parent.width
                height: 1
                color: Theme.outlineVariant
            }
        }
    }
}
