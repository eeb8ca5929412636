import QtQuick
import Korvena

// Tactile profile: the method panel, general tactile reactivity, four graded tests and the
// summary note.
SensorySection {
    id: section
    objectName: "clinicalTactileSection"
    title: "PROFIL ZMYSŁOWY: UKŁAD DOTYKOWY"
    iconName: "back_hand"

    readonly property Component tactileMethod: Component { CompendiumTactileWidget {} }

    rows: [
        { kind: "method", name: "methodPanel", title: "📋 Metodyka Badania — Profil Dotykowy (Tactile)", view: section.tactileMethod },
        { kind: "space", height: 24 },

        { kind: "test", text: "OGÓLNA REAKTYWNOŚĆ DOTYKOWA" },
        { kind: "space", height: 8 },
        { kind: "reactivity", key: "tactileReactivity", icon: "back_hand" },
        { kind: "divider" },

        { kind: "test", text: "PRÓBA 1: Reakcja na Lekki Dotyk (System Protopatyczny)" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "tactileDefensivenessScale", icon: "camera", hint: "Oceń obronność dotykową...", options: [
            ["0 - Norma (Akceptacja dotyku, ciało zrelaksowane)", "0"],
            ["1 - Lekki dyskomfort, dziecko natychmiast pociera dotknięte miejsce", "1"],
            ["2 - Wyraźne wzdrygnięcie, odsuwanie ręki, napięcie posturalne", "2"],
            ["3 - Silna reakcja negatywna: protest słowny, gwałtowna ucieczka przed bodźcem", "3"],
            ["4 - Skrajna obronność: panika, agresja lub paraliż przy minimalnym dotyku", "4"]
        ] },
        { kind: "divider" },

        { kind: "test", text: "PRÓBA 2: Różnicowanie Dotykowe i Rozpoznawanie Przedmiotów bez Wzroku" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "tactileDiscriminationScale", icon: "extension", hint: "Oceń różnicowanie dotykowe...", options: [
            ["0 - Norma (Błyskawiczne i bezbłędne rozpoznanie przedmiotów)", "0"],
            ["1 - Dziecko potrzebuje dłuższego czasu manipulacji, lekka niepewność", "1"],
            ["2 - Mylenie podobnych kształtów, zgadywanie, słaba manipulacja palcami", "2"],
            ["3 - Niemożność rozpoznania większości przedmiotów mimo intensywnego dotykania", "3"],
            ["4 - Całkowita astereognozja (brak rejestracji cech kształtu przez receptory dłoni)", "4"]
        ] },
        { kind: "divider" },

        { kind: "test", text: "PRÓBA 3: Lokalizacja Bodźca Dotykowego" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "localizationScale", icon: "gps_fixed", hint: "Oceń precyzję lokalizacji bodźca...", options: [
            ["0 - Norma (Wskazuje punkt idealnie lub z błędem poniżej 1-2 cm)", "0"],
            ["1 - Błąd lokalizacji wynosi ok. 3-5 cm od punktu rzeczywistego", "1"],
            ["2 - Wyraźne przestrzelenie punktu (powyżej 5 cm), szukanie po omacku", "2"],
            ["3 - Mylenie stron ciała lub skrajne błędy lokalizacji (np. dotyk na dłoni, wskazuje łokieć)", "3"],
            ["4 - Całkowity brak czucia topograficznego bodźca punktowego", "4"]
        ] },
        { kind: "divider" },

        { kind: "test", text: "PRÓBA 4: Reakcja na substancje lepkie, mokre i brudzące" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "textureToleranceScale", icon: "water_drop", hint: "Oceń tolerancję brudzących faktur...", options: [
            ["0 - Pełna swoboda, dziecko chętnie brudzi całe dłonie, czerpie radość", "0"],
            ["1 - Lekki opór początkowy, kontroluje czystość, ale podejmuje aktywność", "1"],
            ["2 - Dotyka wyłącznie jednym palcem/opuszkami, silna potrzeba kontroli czystości", "2"],
            ["3 - Kategoryczna odmowa dotknięcia mokrej/lepkiej substancji, płacz, silny stres", "3"],
            ["4 - Skrajna nadreaktywność: nudności, reakcja wegetatywna na sam widok brudzącej substancji", "4"]
        ] },
        { kind: "space", height: 24 },

        { kind: "observation", key: "tactileController",
          label: "Kliniczne notatki podsumowujące (Profil Dotykowy)",
          hint: "np. Stwierdzono ostrą obronność dotykową w próbie 1 (stopień 3) - gwałtowny odskok przy lekkim dotknięciu przedramienia. Współwystępuje niska tolerancja faktur lepkich (stopień 2). Różnicowanie bez zakłóceń...",
          fieldKey: "uklad_dotykowy_obserwacje",
          info: "MECHANIZM OBRONNOŚCI DOTYKOWEJ:\n\nObronność dotykowa wynika z braku korowego hamowania pierwotnego, protopatycznego (rdzeniowo-wzgórzowego) układu czucia. Mózg odczytuje wtedy niegroźny dotyk – metkę ubrania czy kolegę, który otrze się o dziecko w kolejce – jako fizyczny atak. Dziecko pozostaje w ciągłym pobudzeniu emocjonalnym, co prowadzi do obronnej agresji, niepokoju ruchowego i gwałtownego spadku koncentracji w hałaśliwej szkole.",
          tipPadding: 16, tipDuration: 12000 }
    ]
}
