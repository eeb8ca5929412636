import QtQuick
import Korvena
import "../../../src/widgets/FormLookup.js" as FormLookup

// A stand-in for an ASI section made of the form's blocks: an instruction, headings, four
// grades, a field with info, a note and a number. `number` picks its keys among the record's.
DiagnosticCard {
    id: section
    property int number: 0
    property FormState form: FormLookup.formOf(section)

    readonly property var grades: form ? form.keys.filter(function(k) { return form.kindOf(k) === "grade" }) : []
    readonly property var texts: form ? form.keys.filter(function(k) { return form.kindOf(k) === "text" }) : []
    function grade(i) { return grades.length > 0 ? grades[(number * 4 + i) % grades.length] : "" }
    function text(i) { return texts.length > 0 ? texts[(number * 3 + i) % texts.length] : "" }
    readonly property var levels: [
        { label: "0 – brak odruchu", value: "0" },
        { label: "1 – ślad odruchu", value: "1" },
        { label: "2 – odruch obecny", value: "2" },
        { label: "3 – odruch wyraźny", value: "3" },
        { label: "4 – odruch pełny", value: "4" }
    ]

    objectName: "benchSection" + number
    title: "SEKCJA ZASTĘPCZA " + number
    iconName: "accessibility_new"

    ExpandableInstruction {
        title: "📋 Metodyka Badania — Sekcja " + section.number
        contentComponent: Component {
            Column {
                ExamSectionTitle { text: "Przebieg badania"; iconName: "info_outline" }
                ExamParagraph { text: "Dziecko w pozycji czworaczej, badający obraca głowę dziecka w bok." }
                ExamStep { number: 1; text: "Obserwuj ugięcie kończyn." }
            }
        }
    }
    TestHeading { text: "Próba lewa" }
    ChoiceField { key: section.grade(0); label: "Strona lewa"; hint: "Wybierz stopień nasilenia odruchu..."; options: section.levels }
    ChoiceField { key: section.grade(1); label: "Strona prawa"; hint: "Wybierz stopień nasilenia odruchu..."; options: section.levels }
    TestHeading { text: "Próba prawa" }
    ChoiceField { key: section.grade(2); label: "Zgięcie"; hint: "Wybierz stopień nasilenia odruchu..."; options: section.levels }
    ChoiceField { key: section.grade(3); label: "Wyprost"; hint: "Wybierz stopień nasilenia odruchu..."; options: section.levels }
    InfoTextField {
        key: section.text(0)
        label: "Obserwacje kliniczne"
        hint: "np. Reakcje autonomiczne, kompensacje..."
        fieldKey: "odruchy_obserwacje"
        info: "Przetrwały odruch utrudnia oddzielenie ruchów głowy od ruchów kończyn."
        iconSize: 22
    }
    SpeechTextFormField { key: section.text(1); label: "Uwagi"; hint: "np. Dziecko szybko się męczy..."; fieldKey: "odruchy_obserwacje" }
    NumberField { key: section.text(2); label: "Czas próby (s)"; iconName: "timer" }
}
