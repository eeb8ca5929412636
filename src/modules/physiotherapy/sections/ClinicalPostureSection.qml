import QtQuick
import Korvena

// Statics and posture: spine, pelvis and knee axis, three independent foot-arch boxes (stored
// under their labels; "Norma" clears neither of the others) and the therapist's notes.
PhysioSectionCard {
    id: section
    objectName: "clinicalPostureSection"
    title: "STATYKA I POSTAWA CIAŁA"
    iconName: "accessibility_new"
    foldTitle: "Rozwiń sekcję oceny kręgosłupa i postawy"

    readonly property var spineShapes: ["Norma", "Skolioza", "Hiperkifoza", "Hiperlordoza"]
    readonly property var pelvisPositions: ["Neutralne", "Przodopochylenie", "Tyłopochylenie", "Asymetria"]
    readonly property var kneeAxes: ["Norma", "Koślawe", "Szpotawe"]
    readonly property var footArches: ["Płaskostopie", "Stopa wydrążona", "Norma"]

    rows: [
        { kind: "instruction", text: "Instrukcja Badania Postawy", compendium: compendium },
        { kind: "heading", text: "PARAMETRY KLINICZNE POSTAWY" },
        { kind: "choice", key: "spineShape", label: "Kształt kręgosłupa", options: spineShapes },
        { kind: "choice", key: "pelvisTilt", label: "Ustawienie miednicy", options: pelvisPositions },
        { kind: "choice", key: "kneesAxis", label: "Oś kolan", options: kneeAxes },
        { kind: "label", text: "Wysklepienie stóp:" }
    ].concat(footArches.map(function(arch) { return { kind: "endCheck", key: "feetArch", entry: arch } }), [ // qmllint disable type
        { kind: "divider" },
        { kind: "observation", key: "postureController",
          label: "Obserwacje statyki i postawy (notatki ogólne)",
          hint: "Zwróć uwagę na asymetrie łopatek, trójkąty talii, przodopochylenie miednicy...",
          fieldKey: "posture_obs" }
    ])

    Component { id: compendium; CompendiumPosture {} }
}
