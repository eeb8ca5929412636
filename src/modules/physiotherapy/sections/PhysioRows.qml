import QtQuick
import Korvena

// The rows of a physiotherapy section: the shared kinds of SectionRows, and those only this page
// uses:
//   { kind: "label", text }                                   small title line above a group of boxes
//   { kind: "endCheck", key, entry, label }                   box of a flag map at the row's end
//   { kind: "score", key, heading, to, colorFor }             whole-step slider, heading "…: N/to"
//   { kind: "numbers", fields: [{ key, label, icon }] }       equally wide number fields in one row
//   { kind: "info", key, label, hint, fieldKey, info }        dictated note with an info tooltip
//   { kind: "instructionBox", tone, icon, header, text }      tinted box telling how to run the trial
//   { kind: "sectionHeader", text, icon }                     secondary header after a divider line
//   { kind: "note", text }                                    grey paragraph in the body style
//   { kind: "slot", name, component }                         a place filled by another part of the form
Column {
    id: root
    property var rows: []

    width: parent ? parent.width : implicitWidth

    function componentFor(kind) {
        switch (kind) {
        case "label": return labelRow
        case "endCheck": return endCheckRow
        case "score": return scoreRow
        case "numbers": return numbersRow
        case "info": return infoRow
        case "instructionBox": return instructionBoxRow
        case "sectionHeader": return sectionHeaderRow
        case "note": return noteRow
        case "slot": return slotRow
        }
        return sharedRow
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
        id: sharedRow
        SectionRows { rows: parent ? [(parent as RowLoader)?.row] : [] }
    }
    Component {
        id: labelRow
        Text {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            width: parent ? parent.width : implicitWidth
            topPadding: Theme.spacingS
            bottomPadding: Theme.spacingXS
            text: row.text || ""
            wrapMode: Text.Wrap
            font: Theme.titleSmall
            color: Theme.onSurface
        }
    }
    Component {
        id: endCheckRow
        PhysioCheckRow {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            key: row.key || ""
            entry: row.entry || ""
            label: row.label || row.entry || ""
        }
    }
    Component {
        id: scoreRow
        PhysioScoreSlider {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            key: row.key || ""
            heading: row.heading || ""
            to: row.to || 10
            colorFor: row.colorFor || null
        }
    }
    Component {
        id: numbersRow
        Row {
            id: numbers
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            readonly property var fields: row.fields || []
            width: parent ? parent.width : implicitWidth
            spacing: Theme.spacingL
            Repeater {
                model: numbers.fields
                delegate: NumberField {
                    required property var modelData
                    width: (numbers.width - numbers.spacing * (numbers.fields.length - 1)) / numbers.fields.length // qmllint disable unqualified
                    key: modelData.key
                    label: modelData.label
                    iconName: modelData.icon || ""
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
        }
    }
    Component {
        id: instructionBoxRow
        Item {
            id: boxRow
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            width: parent ? parent.width : implicitWidth
            implicitHeight: box.height + Theme.spacingXL
            PhysioInstructionBox {
                id: box
                width: parent.width
                tone: boxRow.row.tone === "secondary" ? Theme.secondary : Theme.primary
                fillOpacity: boxRow.row.tone === "secondary" ? 0.06 : 0.08
                iconName: boxRow.row.icon || ""
                header: boxRow.row.header || ""
                text: boxRow.row.text || ""
            }
        }
    }
    Component {
        id: sectionHeaderRow
        Column {
            id: headerRow
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            width: parent ? parent.width : implicitWidth
            Item {
                width: parent.width
                height: 32
                Rectangle {
                    y: Math.floor(parent.height / 2)
                    width: parent.width
                    height: 1
                    color: Theme.outlineVariant
                }
            }
            Row {
                width: parent.width
                spacing: Theme.spacingS
                bottomPadding: Theme.spacingS
                Icon {
                    name: headerRow.row.icon || ""
                    size: 22
                    color: Theme.secondary
                }
                Text {
                    objectName: "sectionHeaderText"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 22 - parent.spacing
                    text: headerRow.row.text || ""
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.titleSmall.pixelSize
                    font.weight: Font.Bold
                    font.letterSpacing: 0.5
                    color: Theme.secondary
                }
            }
        }
    }
    Component {
        id: noteRow
        Text {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            width: parent ? parent.width : implicitWidth
            bottomPadding: Theme.spacingL
            text: row.text || ""
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            lineHeight: 1.4
            color: Theme.onSurfaceVariant
        }
    }
    Component {
        id: slotRow
        Loader {
            readonly property var row: (parent as RowLoader)?.row ?? ({})
            objectName: row.name || ""
            width: parent ? parent.width : implicitWidth
            sourceComponent: row.component || null
        }
    }
}
