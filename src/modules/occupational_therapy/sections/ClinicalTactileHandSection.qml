import QtQuick
import Korvena

// Fine motor skills and hand therapy: pencil grip, scissors, in-hand manipulation and two notes.
ClinicalSectionCard {
    id: section
    objectName: "clinicalTactileHandSection"
    title: "Motoryka Mała i Terapia Ręki"
    iconName: "back_hand"

    readonly property var pencilGrip: [
        ["Dojrzały (trójpunktowy)", "Trójpalcowy"],
        ["Kompensacyjny", "Kompensacyjny"],
        ["Cylindryczny / Pięstkowy", "Pięstkowy"]
    ]
    readonly property var scissors: [
        ["1 - Znaczne zaburzenie / brak", "1"],
        ["2 - Z trudnością (strzępi, nie trzyma linii)", "2"],
        ["3 - Norma / Płynne", "3"]
    ]
    readonly property var inHand: [
        ["Płynna i precyzyjna", "Płynna"],
        ["Zaburzona / wspomaga się ciałem", "Zaburzona"]
    ]

    rows: [
        { kind: "heading", text: "SZCZEGÓŁOWA OCENA MOTORYKI MAŁEJ" },
        { kind: "choice", key: "fineMotorPencilGrip", label: "Chwyt narzędzia pisarskiego", icon: "edit",
          options: pencilGrip },
        { kind: "choice", key: "fineMotorScissors", label: "Wycinanie nożyczkami", icon: "content_cut",
          options: scissors },
        { kind: "choice", key: "inHandManipulation", label: "Manipulacja wewnątrzdłoniowa (np. monety)",
          icon: "pan_tool_alt", options: inHand },
        { kind: "divider", height: 40 },
        { kind: "observation", key: "tactileObservationsController",
          label: "Uwagi dot. czucia w dłoni (np. opór przed masami)", hint: "Wpisz dodatkowe uwagi...",
          fieldKey: "tactile_observations" },
        { kind: "observation", key: "handTherapyController", label: "Uwagi ogólne - Terapia ręki",
          hint: "np. słabe napięcie w obręczy barkowej rzutuje na chwyt...", fieldKey: "hand_therapy_observations" }
    ]
}
