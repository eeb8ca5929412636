import QtQuick
import Korvena

// Range of motion: the Beighton hypermobility score, four contracture boxes (each stored under
// its shorter key) and the goniometric findings.
PhysioSectionCard {
    id: section
    objectName: "clinicalRomSection"
    title: "ZAKRESY RUCHOMOŚCI (ROM)"
    iconName: "sync"
    foldTitle: "Rozwiń sekcję pomiarów goniometrycznych"

    // Label shown, key stored in romContractures.
    readonly property var contractures: [
        ["Kulszowo-goleniowe", "Kulszowo-goleniowe"],
        ["Czworogłowy uda", "Czworogłowy"],
        ["Łydki (m. trójgłowy łydki)", "Łydki"],
        ["Piersiowe (zamknięta klatka)", "Piersiowe"]
    ]

    rows: [
        { kind: "instruction", text: "Instrukcja Pomiarów ROM", compendium: compendium },
        { kind: "score", key: "beightonScore", heading: "Skala Beightona (Hipermobilność): ", to: 9 },
        { kind: "label", text: "Przykurcze mięśniowe:" }
    ].concat(contractures.map(function(c) { return { kind: "endCheck", key: "romContractures", label: c[0], entry: c[1] } }), [ // qmllint disable type
        { kind: "divider" },
        { kind: "observation", key: "romController",
          label: "Wyniki pomiarów ROM (ograniczenia, hipermobilność)",
          hint: "Opisz stawy wykazujące nieprawidłowe zakresy ruchu (np. staw skokowy zgięcie grzbietowe ograniczone do 5 stopni...)",
          fieldKey: "rom_obs" }
    ])

    Component { id: compendium; CompendiumRom {} }
}
