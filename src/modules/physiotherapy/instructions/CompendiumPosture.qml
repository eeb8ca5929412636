import Korvena

// Posture examined from behind and from the side, and the forward bend test.
CompendiumView {
    objectName: "compendiumPosture"
    title: "Kliniczna Ocena Postawy"
    subtitle: "Kluczowe obszary i technika pomiarowa badająca statykę ciała pacjenta."
    blocks: [
        { kind: "section", text: "Ocena w płaszczyźnie czołowej (od tyłu)", icon: "person" },
        { kind: "step", number: 1, text: "Sprawdź ustawienie głowy (czy nie jest pochylona lub zrotowana)." },
        { kind: "step", number: 2, text: "Oceń symetrię barków (ustawienie wyżej/niżej) oraz ustawienie łopatek (odstawanie, rotacja)." },
        { kind: "step", number: 3, text: "Sprawdź linię kręgosłupa i zbadaj trójkąty talii (symetria)." },
        { kind: "step", number: 4, text: "Oceń kolce biodrowe tylne górne (KBTG) – czy miednica nie jest zrotowana lub skośna." },
        { kind: "section", text: "Ocena w płaszczyźnie strzałkowej (z boku)", icon: "accessibility" },
        { kind: "step", number: 1, text: "Oceń fizjologiczne krzywizny kręgosłupa (lordoza szyjna, kifoza piersiowa, lordoza lędźwiowa)." },
        { kind: "step", number: 2, text: "Sprawdź kąt przodopochylenia miednicy." },
        { kind: "step", number: 3, text: "Przeprosty stawów kolanowych (przeprost, zgięcie)." },
        { kind: "warning", text: "Zawsze wykonaj test Adamsa (skłon w przód), aby wykluczyć skoliozę strukturalną. Jeśli asymetria znika w skłonie, mamy do czynienia z postawą skoliotyczną (asymetria funkcjonalna)." }
    ]
}
