import Korvena

// How to examine the palmar grasp reflex.
ExamMethodView {
    objectName: "compendiumPalmar"
    layout: "B"
    purposeIcon: "pan_tool"
    purpose: "Ocena odruchu chwytnego dłoni (palmarnego), obecnego u noworodków. Jego przetrwanie zaburza chwyt pisarski i precyzję ruchów dłoni."
    position: "Dziecko siedzi z dłońmi opartymi na kolanach, wnętrzem do góry, i ma zamknięte oczy."
    image: "assets/images/palmar_reflex.png"
    imageHeight: 200
    steps: [
        "Poproś dziecko o całkowite rozluźnienie dłoni.",
        "Delikatnie uciśnij środek lewej dłoni palcem lub końcem długopisu, prostopadle do skóry.",
        "Obserwuj, czy palce automatycznie się zaciskają.",
        "Powtórz próbę na prawej dłoni z tym samym naciskiem i w tym samym punkcie.",
        "Oceń symetrię i siłę odruchu (słaby, umiarkowany, silny) i zapisz wynik osobno dla każdej dłoni."
    ]
    interpretation: "• NORMA: brak odruchu.\n• PRZETRWAŁY ODRUCH PALMAR: niezgrabny, zbyt mocny chwyt ołówka, słabe rozdzielenie ruchów palców, ruchy ust lub języka w rytm pisania.\n• Asymetria: silniejszy odruch po jednej stronie może wskazywać na jednostronne zaburzenie integracji."
    warnings: "⚠ Obserwuj usta i język – odruch chwytny i odruchy oralne są ze sobą powiązane w pniu mózgu.\n⚠ Ruchy ust zsynchronizowane z uciskiem dłoni są wyraźnym objawem przetrwania odruchu.\n⚠ Nie mów dziecku, na co zwracasz uwagę."
}
