import QtQml
import Korvena

// ATOS: head turned left and right, graded 0 to 4.
ReflexSection {
    objectName: "clinicalAtosSection"
    title: "BADANIE ODRUCHÓW: ASYMETRYCZNY TONICZNY ODRUCH SZYJNY (ATOS)"
    iconName: "biotech"
    instructionTitle: "📋 Metodyka Badania — ATOS (Asymetryczny Toniczny Odruch Szyjny)"
    method: Component { CompendiumAtosWidget {} }
    grades: [
        { prompt: "Ocena przetrwania ATOS - Skręt głowy w LEWO:", key: "atosLeftScale", iconName: "turn_left" },
        { prompt: "Ocena przetrwania ATOS - Skręt głowy w PRAWO:", key: "atosRightScale", iconName: "turn_right" }
    ]
    hint: "Wybierz stopień nasilenia odruchu..."
    options: [
        ["0 - Brak przetrwałego odruchu (Norma)", "0"],
        ["1 - Subtelny ruch palców lub dłoni", "1"],
        ["2 - Widoczny ruch w łokciu lub zmiana napięcia", "2"],
        ["3 - Wyraźny ruch wyprostny/zgięciowy całej kończyny", "3"],
        ["4 - Pełna dominacja odruchu (sztywny wzorzec niemowlęcy)", "4"]
    ]
    observation: ({
        label: "Dodatkowe obserwacje kliniczne (asymetria, biodra, zachowanie)",
        hint: "np. Przy skręcie w lewo widoczne silne ugięcie prawego łokcia o ok. 30 stopni. Dziecko zgłasza dyskomfort...",
        fieldKey: "atos_obserwacje",
        key: "atosController",
        info: "Przetrwały ATOS blokuje naturalne przekraczanie linii środka ciała, niszczy integrację obustronną i drastycznie utrudnia naukę pisania (dziecko stale walczy z prostującą się ręką przy skręcie wzroku na kartkę).",
        tipPadding: 14,
        tipDuration: 6000
    })
}
