import QtQml
import Korvena

// Galant: stimulation on the left and on the right, graded 0 to 4.
ReflexSection {
    objectName: "clinicalGalantSection"
    title: "BADANIE ODRUCHÓW: ODRUCH GALANTA"
    iconName: "biotech"
    instructionTitle: "📋 Metodyka Badania — Odruch Galanta"
    method: Component { CompendiumGalantWidget {} }
    grades: [
        { prompt: "Ocena odruchu Galanta - Stymulacja po LEWEJ stronie:", key: "galantLeftScale", iconName: "format_align_left" },
        { prompt: "Ocena odruchu Galanta - Stymulacja po PRAWEJ stronie:", key: "galantRightScale", iconName: "format_align_right" }
    ]
    hint: "Wybierz stopień nasilenia..."
    options: [
        ["0 - Brak przetrwałego odruchu (Norma)", "0"],
        ["1 - Subtelne, ledwo widoczne napięcie skóry", "1"],
        ["2 - Wyraźne, lekkie drgnięcie biodra po stronie stymulowanej", "2"],
        ["3 - Mocne rotacyjne szarpnięcie biodra i ugięcie tułowia", "3"],
        ["4 - Ekstremalny ruch, gwałtowny odskok, dziecko ucieka przed dotykiem", "4"]
    ]
    observation: ({
        label: "Dodatkowe obserwacje (wiercenie się, reakcje emocjonalne, nadwrażliwość)",
        hint: "np. Obustronnie silna reakcja (stopień 3), dziecko gwałtownie wygina biodra, śmieje się nerwowo i zgłasza ostre łaskotanie...",
        fieldKey: "galant_obserwacje",
        key: "galantController",
        info: "Przetrwały odruch Galanta jest jedną z głównych neurologicznych przyczyn tzw. ADHD ruchowego. Oparcie krzesła nieustannie drażni receptory pleców i wywołuje rotację bioder: dziecko napina nogi, siada na jednej nodze i wierci się, a w nasilonych przypadkach moczy się w nocy wskutek ciągłego drażnienia nerwów pęcherza.",
        tipPadding: 14,
        tipDuration: 6000
    })
}
