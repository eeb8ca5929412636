pragma ComponentBehavior: Bound
import QtQuick
import Korvena
import "../../../widgets/FormLookup.js" as FormLookup

// A reflex card fed by its table row: method panel, one or two graded prompts, observation with info.
DiagnosticCard {
    id: section

    // The page's form, found through the ancestors unless handed in.
    property FormState form: FormLookup.formOf(section)
    property string instructionTitle
    // The method view, built when its panel is first opened.
    property Component method
    // [{ prompt, key, iconName }], one or two; every grade shares `options` and `hint`.
    property var grades: []
    property var options: []
    property string hint
    // { label, hint, fieldKey, key, info, tipPadding, tipDuration (ms) }
    property var observation: ({})

    iconName: "biotech"

    Column {
        width: parent.width
        spacing: 24

        ExpandableInstruction {
            objectName: "methodPanel"
            title: section.instructionTitle
            contentComponent: section.method
        }

        Column {
            width: parent.width
            spacing: 20
            Repeater {
                model: section.grades
                delegate: Column {
                    id: grade
                    required property var modelData
                    width: parent ? parent.width : 0
                    spacing: 8
                    Text {
                        objectName: "prompt_" + grade.modelData.key
                        width: parent.width
                        text: grade.modelData.prompt
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.bodyMedium.pixelSize
                        font.weight: Font.Bold
                        color: Theme.onSurface
                    }
                    ChoiceField {
                        key: grade.modelData.key
                        iconName: grade.modelData.iconName || ""
                        hint: section.hint
                        options: section.options
                        radius: 12
                        spaceBelow: 0
                    }
                }
            }
        }

        InfoTextField {
            key: section.observation.key || ""
            label: section.observation.label || ""
            hint: section.observation.hint || ""
            fieldKey: section.observation.fieldKey || ""
            info: section.observation.info || ""
            iconSize: 22
            tipPadding: section.observation.tipPadding || 14
            tipDuration: section.observation.tipDuration || 6000
        }
    }
}
