import QtQml
import Korvena

// TOB: flexion lying supine and extension lying prone, graded 0 to 4.
ReflexSection {
    objectName: "clinicalTobSection"
    title: "BADANIE ODRUCHÓW: TONICZNY ODRUCH BŁĘDNIKOWY (TOB)"
    iconName: "biotech"
    instructionTitle: "📋 Metodyka Badania — TOB (Toniczny Odruch Błędnikowy)"
    method: Component { CompendiumTobWidget {} }
    grades: [
        { prompt: "Ocena TOB - Leżenie tyłem (pozycja embrionalna / kłębek):", key: "tobFlexionScale", iconName: "airline_seat_flat" },
        { prompt: "Ocena TOB - Leżenie przodem (pozycja samolotu / superman):", key: "tobExtensionScale", iconName: "flight" }
    ]
    hint: "Wybierz stopień nasilenia odruchu..."
    options: [
        ["0 - Brak przetrwałego odruchu (Norma)", "0"],
        ["1 - Lekkie drżenie lub trudność z utrzymaniem pozycji pow. 5s", "1"],
        ["2 - Wyraźny opór mięśniowy, uginanie kończyn, szybkie męczenie", "2"],
        ["3 - Niemożność uniesienia głowy/kończyn bez oderwania bioder", "3"],
        ["4 - Całkowity brak możliwości przyjęcia pozycji (pełna blokada tonusu)", "4"]
    ]
    observation: ({
        label: "Dodatkowe obserwacje kliniczne (napięcie, drżenia, stabilność)",
        hint: "np. W pozycji samolotu dziecko nie jest w stanie unieść ud, nogi spoczywają ciężko na podłożu. Bardzo silne drżenie rąk już po 3 sekundach...",
        fieldKey: "tob_obserwacje",
        key: "tobController",
        info: "Przetrwały TOB niszczy stabilność centralną tułowia. Dziecko przez cały dzień walczy z grawitacją: szybko się męczy, garbi się, podczas pisania podpiera głowę rękami i traci koncentrację, bo cały wysiłek wkłada w utrzymanie wyprostowanej postawy.",
        tipPadding: 14,
        tipDuration: 6000
    })
}
