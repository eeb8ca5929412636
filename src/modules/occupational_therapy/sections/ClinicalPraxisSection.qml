import QtQuick
import Korvena

// Praxis: the grade of ideation and motor planning and the therapist's observations; both feed
// the motor coordination rule.
ClinicalSectionCard {
    id: section
    objectName: "clinicalPraxisSection"
    title: "Praksja (Planowanie Motoryczne)"
    iconName: "precision_manufacturing"
    foldTitle: "Rozwiń badanie ideacji i planowania ruchu"

    readonly property var praxisScale: [
        ["0 - Norma: świetnie wymyśla nowe zastosowania i płynnie pokonuje przeszkody", "0"],
        ["1 - Lekkie opóźnienie ideacji: potrzebuje podpowiedzi, by zainicjować zabawę", "1"],
        ["2 - Dyspraksja ideacyjna: schematyczne zabawy, brak pomysłu na nową zabawkę", "2"],
        ["3 - Dyspraksja motoryczna: trudności z planowaniem i naśladowaniem sekwencji", "3"],
        ["4 - Głęboka dyspraksja: całkowity brak płynności ruchu, ogromny problem z inicjacją", "4"]
    ]

    rows: [
        { kind: "instruction", text: "Instrukcja - Praksja", compendium: compendium },
        { kind: "heading", text: "🧠 OCENA PRAKSJI", size: "medium", tone: "secondary" },
        { kind: "choice", key: "praxisScale", icon: "psychology", hint: "Oceń ideację i planowanie motoryczne...",
          options: praxisScale },
        { kind: "observation", key: "praxisController",
          label: "Ideacja, planowanie i wykonanie sekwencji ruchowych",
          hint: "np. dziecko ma problem z wymyśleniem zabawy z nowym sprzętem (zaburzona ideacja), gubi kolejność kroków...",
          fieldKey: "praxis_obs" }
    ]

    Component { id: compendium; CompendiumPraxis {} }
}
