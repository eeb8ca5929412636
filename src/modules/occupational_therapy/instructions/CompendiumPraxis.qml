import Korvena

// The three phases of praxis and the kinds of dyspraxia.
CompendiumView {
    objectName: "compendiumPraxis"
    title: "Praksja (Planowanie Motoryczne)"
    subtitle: "Zdolność układu nerwowego do wymyślania, organizowania i wykonywania nowych czynności ruchowych."
    blocks: [
        { kind: "section", text: "Trzy Fazy Praksji", icon: "layers" },
        { kind: "step", number: 1, text: "Ideacja (wymyślanie) – wyobrażenie sobie celu i pomysłu na działanie. Deficyt: stereotypowa, schematyczna zabawa; dziecko nie wie, jak wykorzystać nowy sprzęt." },
        { kind: "step", number: 2, text: "Planowanie (organizacja) – ułożenie w mózgu sekwencji ruchów prowadzących do celu. Deficyt: gubienie kolejnych etapów zadania wieloetapowego, np. toru przeszkód." },
        { kind: "step", number: 3, text: "Wykonanie – sama czynność mięśniowa. Niezgrabność ruchowa wynika najczęściej z nieprawidłowego przetwarzania w fazie 1 lub 2, a nie z samego wykonania." },
        { kind: "section", text: "Rodzaje Zaburzeń Praksji (Dyspraksje)", icon: "psychology_alt" },
        { kind: "step", number: 1, text: "Somatodyspraksja – najcięższa postać, współwystępująca z deficytami przetwarzania bodźców dotykowych i proprioceptywnych." },
        { kind: "step", number: 2, text: "Bilateralna integracja i sekwencjonowanie (BIS) – trudności z jednoczesnym używaniem obu stron ciała (jazda na rowerze, łapanie piłki oburącz)." },
        { kind: "warning", text: "Dzieci z dyspraksją nie są słabe mięśniowo! Ich problem leży w organizacji ruchu korowej. Często mają normalną siłę i zakres ROM." }
    ]
}
