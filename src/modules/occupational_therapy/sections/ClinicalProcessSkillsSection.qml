import QtQuick
import Korvena

// Process skills: task sequencing, frustration tolerance on a five-step slider, and the
// therapist's observations.
ClinicalSectionCard {
    id: section
    objectName: "clinicalProcessSkillsSection"
    title: "Zdolności Procesowe (AMPS)"
    iconName: "auto_mode"
    foldTitle: "Rozwiń sekcję umiejętności adaptacyjnych"

    readonly property var sequencing: [
        ["Logiczna kolejność (Norma)", "Logiczna kolejność"],
        ["Myli kroki / Pomija etapy", "Myli kroki"],
        ["Całkowity chaos / Zatrzymanie", "Chaos"]
    ]
    // The slider's value indicator; any value but these shows the label for 5.
    readonly property var toleranceLabels: [
        [1, "1 - Bardzo niska (Złość/Płacz)"],
        [2, "2 - Niska (Szybka rezygnacja)"],
        [3, "3 - Przeciętna (Próbuje ze wsparciem)"],
        [4, "4 - Dobra (Wymaga małej zachęty)"]
    ]

    rows: [
        { kind: "instruction", text: "Instrukcja - Zdolności Procesowe", compendium: compendium },
        { kind: "heading", text: "UMIEJĘTNOŚCI PROCESOWE" },
        { kind: "choice", key: "processSequencing", label: "Sekwencjonowanie zadań", icon: "format_list_numbered",
          options: sequencing },
        { kind: "slider", key: "processFrustrationTolerance",
          heading: "Tolerancja na frustrację i rozwiązywanie problemów: ", from: 1, to: 5, start: 3,
          labels: toleranceLabels, otherLabel: "5 - Bardzo dobra (Spokojna analiza)" },
        { kind: "caption", text: "1-Szybka rezygnacja/Złość ... 5-Spokojna analiza/Wytrwałość", size: "small" },
        { kind: "divider" },
        { kind: "observation", key: "processController",
          label: "Skupienie uwagi, posługiwanie się narzędziami, adaptacja",
          hint: "np. pacjent szybko się rozprasza, używa przedmiotów niezgodnie z przeznaczeniem, z trudem dostosowuje się do zmian...",
          fieldKey: "process_obs" }
    ]

    Component { id: compendium; CompendiumProcessSkills {} }
}
