import QtQml
import Korvena

// STOS: head bent down and lifted up, graded 0 to 4.
ReflexSection {
    objectName: "clinicalStosSection"
    title: "BADANIE ODRUCHÓW: SYMETRYCZNY TONICZNY ODRUCH SZYJNY (STOS)"
    iconName: "biotech"
    instructionTitle: "📋 Metodyka Badania — STOS (Symetryczny Toniczny Odruch Szyjny)"
    method: Component { CompendiumStosWidget {} }
    grades: [
        { prompt: "Ocena STOS - Przygięcie głowy W DÓŁ (Zgięcie):", key: "stosFlexionScale", iconName: "arrow_downward" },
        { prompt: "Ocena STOS - Odgięcie głowy W GÓRĘ (Wyprost):", key: "stosExtensionScale", iconName: "arrow_upward" }
    ]
    hint: "Wybierz stopień nasilenia odruchu..."
    options: [
        ["0 - Brak przetrwałego odruchu (Norma)", "0"],
        ["1 - Subtelna zmiana pozycji rąk/nóg lub lekkie kołysanie", "1"],
        ["2 - Wyraźne ugięcie rąk lub uniesienie bioder (wzorce częściowe)", "2"],
        ["3 - Głęboka zmiana postawy, dziecko prawie siada na piętach/upada", "3"],
        ["4 - Całkowite odruchowe załamanie pozycji czworaczej", "4"]
    ]
    observation: ({
        label: "Dodatkowe obserwacje kliniczne (drżenia, opór, zachowanie)",
        hint: "np. Wyraźna tendencja do siadania na piętach przy unoszeniu głowy, silne drżenie kończyn górnych...",
        fieldKey: "stos_obserwacje",
        key: "stosController",
        info: "Przetrwały STOS uniemożliwia prawidłową pozycję siedzącą w ławce. Spojrzenie w dół, na zeszyt, ugina ręce i prostuje nogi (dziecko „kładzie się” na ławce), a spojrzenie w górę, na tablicę, wywołuje chęć ugięcia nóg – dlatego dziecko wierci się i stale zmienia pozycję.",
        tipPadding: 14,
        tipDuration: 6000
    })
}
