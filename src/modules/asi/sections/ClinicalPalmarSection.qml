import QtQml
import Korvena

// Palmar grasp of the left and the right hand, graded 0 to 4, and the grip and synkinesis notes.
ReflexSection {
    objectName: "clinicalPalmarSection"
    title: "ODRUCH CHWYTNY DŁONI (PALMARNY) I SYNKINEZJE"
    iconName: "front_hand"
    instructionTitle: "📋 Metodyka Badania — Odruch Chwytny Dłoni (Palmar)"
    method: Component { CompendiumPalmarWidget {} }
    grades: [
        { prompt: "Ocena Odruchu Chwytnego - LEWA dłoń:", key: "palmarLeftScale", iconName: "back_hand" },
        { prompt: "Ocena Odruchu Chwytnego - PRAWA dłoń:", key: "palmarRightScale", iconName: "front_hand" }
    ]
    hint: "Wybierz stopień..."
    options: [
        ["0 - Brak odruchu (Swobodna izolacja palców)", "0"],
        ["1 - Lekkie, mimowolne zaciśnięcie wolnych palców", "1"],
        ["2 - Wyraźny uścisk dłoni z jednoczesnym ruchem języka/ust", "2"],
        ["3 - Silny, niezależny od woli chwyt, trudność z rozluźnieniem", "3"],
        ["4 - Pełne odruchowe zamknięcie pięści przy dotyku wnętrza dłoni", "4"]
    ]
    observation: ({
        label: "Analiza grafomotoryczna i synkinezje (chwyt narzędzia, ból dłoni)",
        hint: "np. Ekstremalnie silny, kurczowy chwyt ołówka (chwyt małpi). Podczas pisania dziecko mocno porusza językiem wokół warg. Szybka męczliwość dłoni...",
        fieldKey: "odruch_chwytny_obserwacje",
        key: "palmarController",
        info: "DLACZEGO TO JEST WAŻNE U DZIECKA 4-12 LAT?\n\nPrzetrwały odruch chwytny uniemożliwia izolację ruchów palców i wykształcenie chwytu pęsetkowego. Dziecko ściska długopis z nienaturalną siłą, co prowadzi do szybkiego zmęczenia i bólu dłoni, nieczytelnego pisma (dysgrafii) i dziur w kartce. Towarzyszące ruchy ust (synkinezje) wynikają z połączenia obwodów ręki i mowy w pniu mózgu (odruch Babkina), dlatego praca ręki blokuje płynną mowę i odwrotnie.",
        tipPadding: 16,
        tipDuration: 12000
    })
}
