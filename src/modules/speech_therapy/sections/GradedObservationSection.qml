import QtQuick
import Korvena
import "../../../widgets/FormLookup.js" as FormLookup

// A card of four graded dropdowns and one dictated observation, all given by the section's
// table: `dropdowns` [{ key, label, iconName, options: [[label, stored value], ...] }] and
// `observation` { key, label, hint, fieldKey }. None of the dropdowns has a hint.
DiagnosticCard {
    id: section

    // The page's form, found through the ancestors unless handed in.
    property FormState form: FormLookup.formOf(section)
    property string subtitle
    property var dropdowns: []
    property var observation: ({})

    Column {
        width: parent.width
        spacing: Theme.spacingM

        TestHeading {
            objectName: "sectionSubtitle"
            text: section.subtitle
            topPadding: 0
            bottomPadding: 0
            color: Theme.onSurface
        }
        Repeater {
            model: section.dropdowns
            delegate: ChoiceField {
                required property var modelData
                key: modelData.key
                label: modelData.label
                iconName: modelData.iconName
                options: modelData.options
                spaceBelow: 0
            }
        }
    }

    Item {
        width: parent.width
        height: 32
        Rectangle {
            y: 16
            width: parent.width
            height: 1
            color: Theme.outlineVariant
        }
    }

    SpeechTextFormField {
        key: section.observation.key || ""
        label: section.observation.label || ""
        hint: section.observation.hint || ""
        fieldKey: section.observation.fieldKey || ""
    }
}
