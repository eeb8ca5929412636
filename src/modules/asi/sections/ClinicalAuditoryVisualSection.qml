import QtQuick
import Korvena

// Distance receptors: hearing, sight, smell and taste, each with its general reactivity and
// graded tests; the method is written here from the instruction blocks.
SensorySection {
    id: section
    objectName: "clinicalAuditoryVisualSection"
    title: "PROFIL ZMYSŁOWY: RECEPTORY ODLEGŁOŚCIOWE (Słuch, Wzrok, Węch, Smak)"
    iconName: "hearing"

    readonly property Component auditoryVisualMethod: Component {
        Column {
            objectName: "auditoryVisualMethod"
            ExamSectionTitle { text: "Cel Badania"; iconName: "flag" }
            ExamParagraph { text: "Ocena przetwarzania sensorycznego kanałów słuchowych i wzrokowych — nadwrażliwość, współpraca międzyzmysłowa." }
            ExamSectionTitle { text: "Profil Słuchowy"; iconName: "hearing" }
            ExamStep { objectName: "step"; number: 1; text: "Obserwuj reakcję dziecka na niespodziewane dźwięki w otoczeniu." }
            ExamStep { objectName: "step"; number: 2; text: "Zapytaj rodziców o reakcje na hałas, muzykę, tłumy." }
            ExamStep { objectName: "step"; number: 3; text: "Oceń zdolność separacji dźwięku figury od tła (rozumienie w hałasie)." }
            ExamSectionTitle { text: "Profil Wzrokowy"; iconName: "visibility" }
            ExamStep { objectName: "step"; number: 1; text: "Obserwuj śledzenie wzrokowe — czy oczy płynnie podążają za bodźcem." }
            ExamStep { objectName: "step"; number: 2; text: "Oceń tolerancję silnego światła i pstrykających świateł." }
            ExamStep { objectName: "step"; number: 3; text: "Zapytaj o reakcje w supermarkecie, pełnej sali lekcyjnej." }
            ExamInterpretationBox {
                objectName: "interpretation"
                text: "Nadwrażliwość słuchowa: przekrywanie uszu, lęk przed hałasem, trudności z koncentracją przy tle dźwiękowym. Nadwrażliwość wzrokowa: mruganie, unikanie jasnego światła, trudności ze śledzeniem tekstu."
            }
        }
    }

    rows: [
        { kind: "method", name: "methodPanel", title: "📋 Metodyka Badania — Profil Słuchowo-Wzrokowy", view: section.auditoryVisualMethod },
        { kind: "space", height: 24 },

        { kind: "group", text: "👂 PROFIL SŁUCHOWY" },
        { kind: "test", text: "Ogólna reaktywność słuchowa" },
        { kind: "reactivity", key: "auditoryReactivity", icon: "volume_up" },

        { kind: "test", text: "PRÓBA 1: Reakcja na Nieoczekiwany Dźwięk w Gabinecie" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "auditoryDefensivenessScale", icon: "volume_up", hint: "Oceń obronność słuchową...", options: [
            ["0 - Norma (Zauważenie bodźca bez lęku i dekoncentracji)", "0"],
            ["1 - Chwilowe wzdrygnięcie, powrót do zadania po 2-3 sekundach", "1"],
            ["2 - Wyraźny przestrach, rozproszenie uwagi na ponad minutę", "2"],
            ["3 - Silna reakcja lękowa: zasłanianie uszu, płacz, odmowa", "3"],
            ["4 - Ekstremalny paraliż słuchowy: napad paniki lub agresja", "4"]
        ] },
        { kind: "divider" },

        { kind: "test", text: "PRÓBA 2: Wybiórczość Słuchowa (Figura-Tło)" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "auditoryBackgroundScale", icon: "hearing_disabled", hint: "Oceń wybiórczość słuchową...", options: [
            ["0 - Norma (Wykonuje sekwencję bezbłędnie mimo szumu)", "0"],
            ["1 - Prosi o powtórzenie jednego elementu, lekka dekoncentracja", "1"],
            ["2 - Wykonuje tylko 1 lub 2 polecenia, szum odcina uwagę", "2"],
            ["3 - Całkowity chaos, dziecko patrzy na usta, nie rozumie poleceń", "3"],
            ["4 - Pełna blokada sensoryczna: szum uniemożliwia kontakt słowny", "4"]
        ] },
        { kind: "space", height: 32 },

        { kind: "group", text: "👁️ PROFIL WZROKOWY" },
        { kind: "test", text: "Ogólna reaktywność wzrokowa" },
        { kind: "reactivity", key: "visualReactivity", icon: "visibility" },

        { kind: "test", text: "PRÓBA 3: Nadwrażliwość Wzrokowa (Światło, Złożoność)" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "visualHypersensitivityScale", icon: "wb_sunny", hint: "Oceń nadwrażliwość wzrokową...", options: [
            ["0 - Norma (Swobodne patrzenie, brak objawów)", "0"],
            ["1 - Sporadyczne pocieranie oczu lub mrużenie", "1"],
            ["2 - Szybkie przemęczenie, mrużenie powiek przy jasnym świetle", "2"],
            ["3 - Zgłasza ból oczu/głowy, zasłania oczy przed światłem", "3"],
            ["4 - Fotofobia: światłowstręt uniemożliwiający pracę", "4"]
        ] },
        { kind: "divider" },

        { kind: "test", text: "PRÓBA 4: Śledzenie wzrokowe i Konwergencja" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "visualTrackingScale", icon: "visibility", hint: "Oceń śledzenie wzrokowe...", options: [
            ["0 - Norma (Płynny ruch, pełna konwergencja)", "0"],
            ["1 - Lekkie przeskoki wzroku, głowa stabilna", "1"],
            ["2 - Wyraźne ruchy kompensacyjne głową zamiast gałek", "2"],
            ["3 - Brak zbieżności - oko ucieka przy zbliżaniu bodźca", "3"],
            ["4 - Całkowity oczopląs fiksacyjny, brak możliwości śledzenia", "4"]
        ] },
        { kind: "space", height: 32 },

        { kind: "group", text: "👃👅 PROFIL WĘCHOWY I SMAKOWY" },
        { kind: "test", text: "Ogólna reaktywność węchowo-smakowa" },
        { kind: "reactivity", key: "olfactoryGustatoryReactivity", icon: "restaurant" },

        { kind: "test", text: "PRÓBA 5: Reaktywność Węchowa i Smakowa (Wybiórczość Pokarmowa)" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "olfactoryGustatoryScale", icon: "restaurant", hint: "Oceń tolerancję na zapachy i smaki...", options: [
            ["0 - Norma: chętnie próbuje nowych smaków, toleruje codzienne zapachy", "0"],
            ["1 - Lekka wybiórczość: odrzuca specyficzne konsystencje, nie lubi perfum", "1"],
            ["2 - Silna nadwrażliwość/wybiórczość: je wąską grupę białych/suchych produktów", "2"],
            ["3 - Ekstremalna obronność: odruchy wymiotne na zapach/wygląd, panika", "3"],
            ["4 - Głód sensoryczny: oblizywanie niejadalnych przedmiotów, wąchanie ludzi", "4"]
        ] },
        { kind: "space", height: 24 },

        { kind: "observation", key: "auditoryVisualController",
          label: "Kliniczne notatki podsumowujące (Słuch i Wzrok)",
          hint: "Wpisz tutaj swoje obserwacje...",
          fieldKey: "sluch_wzrok_obserwacje" }
    ]
}
