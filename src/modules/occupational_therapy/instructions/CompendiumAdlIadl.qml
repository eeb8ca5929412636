import Korvena

// Basic and instrumental activities of daily living, and why a child may not manage them.
CompendiumView {
    objectName: "compendiumAdlIadl"
    title: "Czynności Dnia Codziennego (ADL / IADL)"
    subtitle: "Podstawowe (ADL) i Instrumentalne (IADL) Czynności Dnia Codziennego."
    blocks: [
        { kind: "section", text: "Podstawowe ADL (Activities of Daily Living)", icon: "accessibility" },
        { kind: "step", number: 1, text: "Jedzenie – posługiwanie się sztućcami, gryzienie, żucie i połykanie oraz tolerancja różnych konsystencji i faktur pokarmów (wybiórczość pokarmowa)." },
        { kind: "step", number: 2, text: "Ubieranie – zapinanie guzików i zamków (motoryka mała) oraz kolejność zakładania poszczególnych części garderoby (praksja)." },
        { kind: "step", number: 3, text: "Higiena osobista – mycie zębów i kąpiel (częsta nadwrażliwość na wodę i dotyk) oraz samodzielne korzystanie z toalety." },
        { kind: "section", text: "Instrumentalne IADL", icon: "storefront" },
        { kind: "step", number: 1, text: "Komunikacja – korzystanie z telefonu, pisanie wiadomości i krótkich notatek." },
        { kind: "step", number: 2, text: "Orientacja w terenie – np. samodzielne pokonywanie drogi do szkoły (pamięć przestrzenna)." },
        { kind: "step", number: 3, text: "Planowanie obowiązków – sprzątanie zabawek po zabawie, pakowanie plecaka do szkoły." },
        { kind: "interpretation", text: "• Brak samodzielności w ADL wynika często nie z lenistwa, lecz z deficytów praksji (dziecko nie wie, od czego zacząć ubieranie) lub obronności dotykowej (nie znosi metek, szczoteczki)." }
    ]
}
