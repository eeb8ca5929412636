import QtQml
import Korvena

// Moro: one grade, 0 to 4, and the autonomic and emotional observations.
ReflexSection {
    objectName: "clinicalMoroSection"
    title: "BADANIE ODRUCHÓW: ODRUCH MORO"
    iconName: "biotech"
    instructionTitle: "📋 Metodyka Badania — Odruch Moro"
    method: Component { CompendiumMoroWidget {} }
    grades: [
        { prompt: "Ocena stopnia przetrwania odruchu Moro:", key: "moroScale", iconName: "warning_amber" }
    ]
    hint: "Wybierz stopień nasilenia odruchu..."
    options: [
        ["0 - Brak przetrwałego odruchu (Norma)", "0"],
        ["1 - Subtelne rozszerzenie palców dłoni, lekkie wstrzymanie oddechu", "1"],
        ["2 - Widoczne odwiedzenie ramion, lekki niepokój, brak pełnego wyprostu", "2"],
        ["3 - Gwałtowne odwiedzenie rąk (Faza I), brak płynnego powrotu (Faza II)", "3"],
        ["4 - Pełny, ostry wzorzec Moro z krzykiem, płaczem lub całkowitym odrętwieniem", "4"]
    ]
    observation: ({
        label: "Obserwacje wegetatywne i emocjonalne (rozszerzenie źrenic, tętno, strach)",
        hint: "np. Natychmiastowe otwarcie rąk, gwałtowne rozszerzenie źrenic, przyspieszony oddech. Dziecko potrzebowało dłuższego przytulenia przez rodzica, by dojść do siebie...",
        fieldKey: "moro_obserwacje",
        key: "moroController",
        info: "Przetrwały odruch Moro zalewa mózg adrenaliną. Skutkiem jest nadreaktywność emocjonalna, wybuchy złości, lęk przed nowymi sytuacjami i stała obronność sensoryczna. W klasie dziecko jest nieustannie w stanie gotowości, reaguje na najmniejszy szelest i nie potrafi się skupić.",
        tipPadding: 14,
        tipDuration: 6000
    })
}
