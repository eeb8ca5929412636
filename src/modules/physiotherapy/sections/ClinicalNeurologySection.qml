import QtQuick
import Korvena

// Functional neurology: the deep tendon reflex grade and notes on tone and pathological signs.
PhysioSectionCard {
    id: section
    objectName: "clinicalNeurologySection"
    title: "NEUROLOGIA FUNKCJONALNA"
    iconName: "psychology_alt"
    foldTitle: "Rozwiń badanie neurologiczne"

    readonly property var deepReflexes: [
        ["0 - Brak odruchu (arefleksja)", "0"],
        ["1+ - Osłabione (hiporefleksja)", "1+"],
        ["2+ - Norma (prawidłowe)", "2+"],
        ["3+ - Wybitnie żywe (hiperrefleksja bez klonusów)", "3+"],
        ["4+ - Wybitnie żywe z klonusami", "4+"]
    ]

    rows: [
        { kind: "instruction", text: "Instrukcja - Neurologia", compendium: compendium },
        { kind: "heading", text: "ODRUCHY ŚCIĘGNISTE I GŁĘBOKIE" },
        { kind: "choice", key: "neuroDeepReflexes", label: "Odruchy głębokie (DTR)", icon: "flash_on",
          options: deepReflexes },
        { kind: "observation", key: "neurologyController",
          label: "Ocena napięcia mięśniowego, odruchów głębokich i patologicznych",
          hint: "np. odruch z m. dwugłowego ramienia symetryczny 2+, objaw Babińskiego ujemny...",
          fieldKey: "neurology_obs" }
    ]

    Component { id: compendium; CompendiumNeurology {} }
}
