import QtQuick
import Korvena

// Muscle strength on the Lovett scale: core and limb grades typed as digits (kept as typed, never
// limited to 0-5) and notes on the weak muscle groups.
PhysioSectionCard {
    id: section
    objectName: "clinicalLovettSection"
    title: "SIŁA MIĘŚNIOWA (SKALA LOVETTA)"
    iconName: "fitness_center"
    foldTitle: "Rozwiń sekcję oceny siły mięśni"

    rows: [
        { kind: "instruction", text: "Skala Lovetta - Kompendium", compendium: compendium },
        { kind: "numbers", fields: [
            { key: "coreLovettController", label: "Siła Core (0-5)", icon: "accessibility_new" },
            { key: "limbsLovettController", label: "Siła Kończyn (0-5)", icon: "directions_run" }
        ] },
        { kind: "divider" },
        { kind: "observation", key: "lovettController",
          label: "Ocena poszczególnych partii (notatki opisowe)",
          hint: "Opisz słabe grupy mięśniowe (np. osłabienie mięśni brzucha 3/5, osłabienie zginaczy biodra...)",
          fieldKey: "lovett_obs" }
    ]

    Component { id: compendium; CompendiumLovett {} }
}
