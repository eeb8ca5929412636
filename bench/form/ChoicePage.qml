import QtQuick
import Korvena

// The form page with forty dropdowns bound to its form, like a long section page.
DiagnosticFormPage {
    id: page
    readonly property var choiceKeys: form.keys.filter(function(k) {
        const kind = form.kindOf(k)
        return kind === "grade" || kind === "choice"
    }).slice(0, 40)

    Flickable {
        anchors.fill: parent
        contentHeight: fields.height
        Column {
            id: fields
            width: 600
            Repeater {
                model: page.choiceKeys
                ChoiceField {
                    key: modelData
                    label: modelData
                    hint: "Wybierz..."
                    options: [["0 – brak", "0"], ["1", "1"], ["2", "2"], ["3", "3"], ["4", "4"]]
                }
            }
        }
    }
}
