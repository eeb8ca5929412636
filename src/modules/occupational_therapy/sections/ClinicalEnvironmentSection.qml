import QtQuick
import Korvena

// The adaptations the child uses at home or at school: six independent boxes, stored under their
// labels ("Brak adaptacji" clears none of the others).
ClinicalSectionCard {
    id: section
    objectName: "clinicalEnvironmentSection"
    title: "Środowisko i Adaptacje"
    iconName: "chair"

    readonly property var adaptations: [
        "Słuchawki wygłuszające",
        "Nakładki na ołówek/długopis",
        "Tablice wizualne / Plany dnia (PCS)",
        "Gryzaki terapeutyczne",
        "Poduszka sensoryczna (dyski sensoryczne)",
        "Brak adaptacji"
    ]

    rows: [
        { kind: "heading", text: "Obecne adaptacje środowiskowe" },
        { kind: "caption", text: "Zaznacz z jakich adaptacji dziecko obecnie korzysta w domu lub szkole:", size: "caption" }
    ].concat(adaptations.map(function(label) { return { kind: "check", key: "envAdaptations", entry: label } })) // qmllint disable type
}
