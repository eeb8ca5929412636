import QtQuick
import Korvena

// Self-care: the overall ADL/IADL grade, then eating, dressing, hygiene, chores and time
// management one by one, and the therapist's observations.
ClinicalSectionCard {
    id: section
    objectName: "clinicalAdlIadlSection"
    title: "Czynności Dnia Codziennego (ADL / IADL)"
    iconName: "home"
    foldTitle: "Rozwiń formularz oceny samodzielności"

    readonly property var adlScale: [
        ["0 - Norma: w pełni samodzielny stosownie do wieku", "0"],
        ["1 - Drobne braki w samoobsłudze: problem tylko z trudnymi zadaniami (sznurowadła, drobne guziki)", "1"],
        ["2 - Wymaga asysty: bardzo wolne i niezdarne zapinanie ubrań, używanie sztućców", "2"],
        ["3 - Całkowity brak samodzielności mimo dojrzałego wieku fizycznego", "3"],
        ["4 - Silny opór z dysfunkcji sensorycznej: krzyk przy myciu, czesaniu, obcinaniu paznokci", "4"]
    ]
    readonly property var independence: [
        ["1 - Całkowita zależność", "1"],
        ["2 - Duża zależność", "2"],
        ["3 - Częściowa niezależność", "3"],
        ["4 - Zadowalająca niezależność", "4"],
        ["5 - Pełna niezależność", "5"]
    ]
    readonly property var frequency: [
        ["1 - Nigdy", "1"],
        ["2 - Rzadko", "2"],
        ["3 - Czasami", "3"],
        ["4 - Często", "4"],
        ["5 - Zawsze", "5"]
    ]

    rows: [
        { kind: "instruction", text: "Instrukcja - ADL/IADL", compendium: compendium },
        { kind: "heading", text: "🍽️ OCENA SAMODZIELNOŚCI", size: "medium", tone: "secondary" },
        { kind: "choice", key: "adlScale", icon: "check_box", hint: "Oceń czynności dnia codziennego (ADL)...",
          options: adlScale },
        { kind: "heading", text: "SZCZEGÓŁOWA OCENA ADL (Podstawowe)" },
        { kind: "choice", key: "adlEatingLevel", label: "Jedzenie (posługiwanie się sztućcami)",
          icon: "accessibility_new", options: independence },
        { kind: "choice", key: "adlDressingLevel", label: "Ubieranie (guziki, sznurówki)",
          icon: "accessibility_new", options: independence },
        { kind: "choice", key: "adlHygieneLevel", label: "Higiena (mycie, toaleta)",
          icon: "accessibility_new", options: independence },
        { kind: "divider", height: 32 },
        { kind: "heading", text: "SZCZEGÓŁOWA OCENA IADL (Złożone)" },
        { kind: "choice", key: "iadlChoresParticipation", label: "Udział w obowiązkach domowych",
          icon: "event_note", options: frequency },
        { kind: "choice", key: "iadlTimeManagement", label: "Zarządzanie czasem i planowanie",
          icon: "accessibility_new", options: independence },
        { kind: "observation", key: "adlController",
          label: "Obserwacje samodzielności (ubieranie, jedzenie, higiena)",
          hint: "np. dziecko ma trudności z zapinaniem guzików, unika mycia zębów z powodu nadwrażliwości...",
          fieldKey: "adl_obs" }
    ]

    Component { id: compendium; CompendiumAdlIadl {} }
}
