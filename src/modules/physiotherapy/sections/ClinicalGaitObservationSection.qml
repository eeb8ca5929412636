import QtQuick
import Korvena

// Free gait observed without directives: gait quality, girdle dissociation, three notes with
// their clinical meaning, then the catalogue of gait defects. The gait and fixation notes feed
// the engine (motor coordination, autism spectrum).
PhysioSectionCard {
    id: section
    objectName: "clinicalGaitObservationSection"
    title: "OBSERWACJA KLINICZNA: SWOBODNY CHÓD I METODYKA PEDAGOGICZNA"
    iconName: "directions_walk"

    // The gait defect cards, one per defect record in list order, built below the caption (in the
    // "gaitDefectCards" slot). Each card toggles its id in observedGaitDefects through the form,
    // whose rule keeps a single entry: selecting one clears the other, deselecting removes it.
    property Component gaitDefectCards: Component { GaitDefectCards {} }

    readonly property var gaitQualities: [
        ["Prawidłowy (naprzemienny z fazą lotu/przetoczenia)", "Prawidłowy"],
        ["Na palcach (toe walking)", "Na palcach"],
        ["Asymetryczny / utykanie / powłóczenie", "Asymetryczny"]
    ]
    readonly property var dissociations: [
        ["Płynna rotacja tułowia", "Płynna"],
        ["Chód zblokowany (brak dysocjacji obręczy)", "Zblokowany"]
    ]

    rows: [
        { kind: "instructionBox", tone: "primary", icon: "gavel",
          header: "KRYTYCZNA INSTRUKCJA PROWADZENIA BADANIA:",
          text: "Zabierz dziecko do wolnej, przestronnej sali i pozwól mu swobodnie chodzić od ściany do ściany, we własnym tempie i bez żadnego zadania do wykonania.\n\n"
              + "⚠️ WAŻNE (ZASADA PEDAGOGICZNA):\n"
              + "Unikaj jakichkolwiek poleceń dyrektywnych i korygujących (np. „wyprostuj się”, „nie chodź na palcach”). Podążaj za dzieckiem i obserwuj je, nie pomagając mu i nie ingerując ani fizycznie, ani słownie. Celem badania jest uchwycenie naturalnej strategii motorycznej dziecka, a nie wyćwiczonego, narzuconego wzorca ruchu." },
        { kind: "heading", text: "PODSTAWOWE PARAMETRY CHODU I RUCHU" },
        { kind: "choice", key: "movementGaitQuality", label: "Jakość chodu", icon: "directions_walk",
          options: gaitQualities },
        { kind: "choice", key: "movementDissociation", label: "Dysocjacja obręczy barkowej i miednicznej",
          icon: "accessibility", options: dissociations },
        { kind: "divider" },
        { kind: "info", key: "spontaneousGait",
          label: "Obserwacja chodu naturalnego (symetria, płynność, automatyzmy)",
          hint: "Zwróć uwagę: czy chód jest symetryczny, jak układają się stopy, czy występuje naturalna naprzemienność rąk, czy porusza się całe ciało sztywno...",
          fieldKey: "chód_swobodny_obserwacja",
          info: "Brak automatyzmów i sztywność pnia w chodzie swobodnym wskazuje na głęboką obronę posturalną lub brak integracji odruchów tonicznych." },
        { kind: "info", key: "emotionalFixation",
          label: "Analiza fiksacji i reakcji na brak dyrektywy",
          hint: "Zwróć uwagę: czy dziecko fiksowało się na zadaniu, a po odpuszczeniu kontroli weszło w automatyzm/schemat ruchowy? Jak reaguje, gdy terapeuta milczy i nie daje nakazów? Czy odpuszcza ruch, rezygnuje, czy ucieka w stereotypie?",
          fieldKey: "fiksacja_behawioralna",
          info: "Dzieci z deficytami SI często maskują wady ruchu, silnie kontrolując go korowo (fiksacja). Dopiero brak dyrektywy ('odpuszczenie') obnaża rzeczywisty stan neurologiczny i ujawnia przetrwałe schematy." },
        { kind: "info", key: "environmentalReaction",
          label: "Zachowanie w przestrzeni (orientacja, dystans, granice)",
          hint: "Zwróć uwagę: czy dziecko skraca dystans do ścian, unika otwartej przestrzeni, przyspiesza chaotycznie, czy zbliża się nadmiernie do przedmiotów...",
          fieldKey: "reakcja_przestrzenna",
          info: "Uciekanie do ścian lub gwałtowne przyspieszanie to częsty objaw lęku przestrzennego/grawitacyjnego lub próba kompensacji słabej percepcji wzrokowo-przestrzennej bodźcami dotykowymi ze stabilnych struktur gabinetu." },
        { kind: "sectionHeader", text: "IDENTYFIKACJA WAD CHODU", icon: "analytics" },
        { kind: "note", text: "Zaznacz zaobserwowane wady chodu. Dotknij kartę, aby zobaczyć animowaną wizualizację faz ruchu i opis kliniczny." },
        { kind: "slot", name: "gaitDefectCards", component: section.gaitDefectCards }
    ]
}
