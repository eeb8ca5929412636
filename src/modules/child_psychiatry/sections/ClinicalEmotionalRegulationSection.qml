import QtQuick
import Korvena

// Emotions and anxieties: outbursts, self-harm under stress and the therapist's note.
ClinicalSectionCard {
    id: section
    objectName: "clinicalEmotionalRegulationSection"
    title: "Regulacja Emocji i Lęki"
    iconName: "favorite_border"
    foldTitle: "Rozwiń profil emocjonalno-behawioralny"

    readonly property var outbursts: [
        ["Rzadko / Szybko mija", "Rzadko"],
        ["Kilka razy w tygodniu", "Kilka razy w tyg"],
        ["Codziennie (silne afekty, trudne do opanowania)", "Codziennie"]
    ]
    // The second code is written without Polish letters, as records have always held it.
    readonly property var selfHarm: [
        ["Brak zachowań autoagresywnych", "Brak"],
        ["Uderzanie głową, bicie się, gryzienie rąk", "Uderzanie glowa"],
        ["Skubanie skóry, obgryzanie paznokci do krwi", "Skubanie"]
    ]

    rows: [
        { kind: "instruction", text: "Instrukcja - Regulacja Emocji", compendium: compendium },
        { kind: "heading", text: "WSKAŹNIKI KLINICZNE: EMOCJE" },
        { kind: "choice", key: "emotionalOutburstsFrequency", label: "Częstotliwość wybuchów złości (Meltdowns)",
          icon: "volcano", options: outbursts },
        { kind: "choice", key: "selfHarmBehaviors", label: "Zachowania autoagresywne w stresie", icon: "healing",
          options: selfHarm },
        { kind: "divider", height: 32 },
        { kind: "observation", key: "emotionalController", label: "Skłonność do afektu, lęk separacyjny, fobie, agresja",
          hint: "np. częste wybuchy złości (meltdown) bez wyraźnego powodu, silny lęk separacyjny od matki, niska tolerancja frustracji...",
          fieldKey: "emotional_obs" }
    ]

    Component { id: compendium; CompendiumEmotionalRegulation {} }
}
