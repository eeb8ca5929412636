import QtQuick
import Korvena

// Attention and executive functions; the note feeds the ADHD rule.
ClinicalSectionCard {
    id: section
    objectName: "clinicalExecutiveFunctionsSection"
    title: "Funkcje Wykonawcze i Uwaga"
    iconName: "psychology"
    foldTitle: "Rozwiń ocenę kontroli poznawczej"

    readonly property var attentionSpan: [
        ["Adekwatny do wieku", "Adekwatny"],
        ["Skrócony (szybko się rozprasza)", "Skrócony"],
        ["Brak skupienia (nie kończy żadnej aktywności)", "Brak skupienia"]
    ]
    readonly property var hyperactivityLevel: [
        ["W normie", "Norma"],
        ["Wzmożony (często wstaje, biega)", "Wzmożony"],
        ["Znaczny (w ciągłym ruchu, jak nakręcony)", "Znaczny"]
    ]

    rows: [
        { kind: "instruction", text: "Instrukcja - Funkcje Wykonawcze", compendium: compendium },
        { kind: "heading", text: "WSKAŹNIKI KLINICZNE: ADHD / FUNKCJE WYKONAWCZE" },
        { kind: "choice", key: "attentionSpan", label: "Czas skupienia uwagi", icon: "timer", options: attentionSpan },
        { kind: "choice", key: "hyperactivityLevel", label: "Poziom hiperaktywności ruchowej", icon: "directions_run",
          options: hyperactivityLevel },
        { kind: "divider", height: 32 },
        { kind: "observation", key: "executiveController", label: "Hamowanie, elastyczność poznawcza, pamięć robocza",
          hint: "np. dziecko działa bardzo impulsywnie, ma trudności z przerzucaniem uwagi (fiksacje), nie potrafi zatrzymać reakcji...",
          fieldKey: "executive_obs" }
    ]

    Component { id: compendium; CompendiumExecutiveFunctions {} }
}
