import QtQuick
import Korvena
import "../../../widgets/FormLookup.js" as FormLookup

// A sensory profile card fed by its table of rows, top to bottom, each naming its kind:
//   { kind: "method", name, title, view }            collapsed method panel, `view` built on first opening
//   { kind: "test", text }                           test heading
//   { kind: "group", text }                          group heading (a sense)
//   { kind: "grade", key, icon, hint, options }      grade dropdown storing the option's code
//   { kind: "reactivity", key, icon }                the shared reactivity list, no hint
//   { kind: "choice", key, label, icon, options }    labelled dropdown
//   { kind: "numbers", fields: [{ key, label }] }    timed fields side by side, 8 apart
//   { kind: "observation", key, label, hint, fieldKey, info, tipPadding, tipDuration (ms) }
//                                                    dictated note, with an info tooltip when `info` is given
//   { kind: "space", height } and { kind: "divider" } (40 high)
// Rows keep no room below themselves: the table spells out every gap.
DiagnosticCard {
    id: section

    // The page's form, found through the ancestors unless handed in.
    property FormState form: FormLookup.formOf(section)
    property var rows: []

    // One list for every sense; the stored value is the label's first word.
    readonly property var reactivityOptions: [
        ["Nadwrażliwość (niski próg tolerancji)", "Nadwrażliwość"],
        ["Podwrażliwość (wysoki próg rejestracji)", "Podwrażliwość"],
        ["Poszukiwanie bodźców (aktywne dążenie)", "Poszukiwanie"],
        ["Norma (prawidłowa modulacja)", "Norma"]
    ]

    function componentFor(row) {
        const kind = row.kind
        switch (kind) {
        case "method": return methodRow
        case "test": return testRow
        case "group": return groupRow
        case "grade":
        case "reactivity":
        case "choice": return choiceRow
        case "numbers": return numbersRow
        case "observation": return row.info ? infoRow : notesRow
        case "space": return spaceRow
        case "divider": return dividerRow
        }
        console.warn("Formularz: nieznany rodzaj wiersza sekcji \"" + kind + "\"")
        return null
    }

    Repeater {
        model: section.rows
        // Qt 6.4's Loader refuses bound components, so the rows are built unbound and reach the
        // outer ids unqualified.
        // qmllint disable unqualified
        delegate: RowLoader {
            required property var modelData
            row: modelData
            width: section.body.width
            sourceComponent: section.componentFor(modelData)
        }
        // qmllint enable unqualified
    }

    Component {
        id: methodRow
        ExpandableInstruction {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            objectName: row.name || "methodPanel"
            title: row.title || ""
            contentComponent: row.view || null
            spaceBelow: 0
        }
    }
    Component {
        id: testRow
        TestHeading {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            objectName: "testHeading"
            text: row.text || ""
        }
    }
    Component {
        id: groupRow
        Text {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            objectName: "groupHeading"
            width: parent ? parent.width : implicitWidth
            text: row.text || ""
            wrapMode: Text.Wrap
            font.pixelSize: Theme.titleMedium.pixelSize
            font.weight: Font.Bold
            color: Theme.secondary
        }
    }
    Component {
        id: choiceRow
        ChoiceField {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            key: row.key || ""
            label: row.label || ""
            hint: row.kind === "grade" ? (row.hint || "") : ""
            iconName: row.icon || ""
            options: row.kind === "reactivity" ? section.reactivityOptions : (row.options || [])
            radius: 12
            spaceBelow: 0
        }
    }
    Component {
        id: numbersRow
        Row {
            id: numbers
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            readonly property var fields: row.fields || []
            width: parent ? parent.width : implicitWidth
            spacing: Theme.spacingS
            Repeater {
                model: numbers.fields
                NumberField {
                    required property var modelData
                    width: (numbers.width - numbers.spacing * (numbers.fields.length - 1)) / numbers.fields.length // qmllint disable unqualified
                    key: modelData.key
                    label: modelData.label
                    iconName: "timer"
                    spaceBelow: 0
                }
            }
        }
    }
    Component {
        id: infoRow
        InfoTextField {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            key: row.key || ""
            label: row.label || ""
            hint: row.hint || ""
            fieldKey: row.fieldKey || ""
            info: row.info || ""
            iconSize: 22
            tipPadding: row.tipPadding || 14
            tipDuration: row.tipDuration || 6000
        }
    }
    Component {
        id: notesRow
        SpeechTextFormField {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            key: row.key || ""
            label: row.label || ""
            hint: row.hint || ""
            fieldKey: row.fieldKey || ""
        }
    }
    Component {
        id: spaceRow
        Item {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            width: 1
            height: row.height || 0
        }
    }
    Component {
        id: dividerRow
        Item {
            width: parent ? parent.width : implicitWidth
            height: 40
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 1
                color: Theme.outlineVariant
            }
        }
    }
}
