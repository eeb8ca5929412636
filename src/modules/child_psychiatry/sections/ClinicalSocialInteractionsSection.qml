import QtQuick
import Korvena

// Social interaction and communication: eye contact, peer play and the therapist's note.
ClinicalSectionCard {
    id: section
    objectName: "clinicalSocialInteractionsSection"
    title: "Interakcje Społeczne i Komunikacja"
    iconName: "groups"
    foldTitle: "Rozwiń ocenę relacji z otoczeniem"

    readonly property var eyeContact: [
        ["Prawidłowy (inicjuje i utrzymuje)", "Prawidłowy"],
        ["Ulotny / Unika kontaktu", "Ulotny"],
        ["Przewiercający (nieadekwatny)", "Przewiercający"],
        ["Brak kontaktu wzrokowego", "Brak"]
    ]
    readonly property var peers: [
        ["Prawidłowe / Bawi się z innymi", "Prawidłowe"],
        ["Zabawa równoległa (bawi się obok)", "Obok"],
        ["Izoluje się / Brak zainteresowania", "Izolacja"],
        ["Częste konflikty z rówieśnikami", "Konflikty"]
    ]

    rows: [
        { kind: "instruction", text: "Instrukcja - Interakcje", compendium: compendium },
        { kind: "heading", text: "WSKAŹNIKI KLINICZNE: SPEKTRUM AUTYZMU (ASD)" },
        { kind: "choice", key: "eyeContactQuality", label: "Jakość kontaktu wzrokowego", icon: "visibility",
          options: eyeContact },
        { kind: "choice", key: "peerRelationships", label: "Relacje rówieśnicze", icon: "handshake", options: peers },
        { kind: "divider", height: 32 },
        { kind: "observation", key: "socialController", label: "Teoria umysłu, empatia, kontakt wzrokowy, zabawa wspólna",
          hint: "np. słaby kontakt wzrokowy, brak rozumienia żartów (dosłowność), naruszanie przestrzeni osobistej innych dzieci...",
          fieldKey: "social_obs" }
    ]

    Component { id: compendium; CompendiumSocialInteractions {} }
}
