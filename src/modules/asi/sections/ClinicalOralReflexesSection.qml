import QtQml
import Korvena

// Rooting and sucking, graded 0 to 4 without leading icons.
ReflexSection {
    objectName: "clinicalOralReflexesSection"
    title: "ODRUCHY USTNO-TWARZOWE: ROOTING (SZUKANIA) I SSANIA"
    iconName: "face"
    instructionTitle: "📋 Metodyka Badania — Odruchy Oralne (Rooting i Ssanie)"
    method: Component { CompendiumOralWidget {} }
    grades: [
        { prompt: "Ocena Odruchu Rootingu (Szukania):", key: "rootingScale", iconName: "" },
        { prompt: "Ocena Odruchu Ssania:", key: "suckingScale", iconName: "" }
    ]
    hint: "Wybierz stopień..."
    options: [
        ["0 - Brak odruchu (Prawidłowa integracja)", "0"],
        ["1 - Subtelne napięcie warg lub drgnienie kącika ust", "1"],
        ["2 - Wyraźny ruch warg/języka w stronę bodźca", "2"],
        ["3 - Otwarcia ust, silny odruch podążania za palcem", "3"],
        ["4 - Pełna, gwałtowna reakcja ssania/szukania (głęboki regres)", "4"]
    ]
    observation: ({
        label: "Obserwacje (gryzienie przedmiotów, mowa, ślinienie)",
        hint: "np. Widoczne ślinienie przy koncentracji, nawykowe obgryzanie rękawów bluz, trudna artykulacja głosek syczących...",
        fieldKey: "odruchy_ustne_obserwacje",
        key: "oralReflexesController",
        info: "DLACZEGO TO JEST WAŻNE U DZIECKA 4-12 LAT?\n\nPrzetrwałe odruchy oralne wymuszają ciągłą autostymulację jamy ustnej. Dziecko kompulsywnie gryzie kredki, kołnierzyki lub ołówki, aby rozładować napięcie w pniu mózgu. Objawia się to wiotką artykulacją, seplenieniem, ślinieniem się oraz skrajną wybiórczością pokarmową (awersją do twardych lub grudkowatych konsystencji).",
        tipPadding: 16,
        tipDuration: 10000
    })
}
