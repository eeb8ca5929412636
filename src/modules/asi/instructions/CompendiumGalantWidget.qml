import Korvena

// How to examine the Galant reflex.
ExamMethodView {
    objectName: "compendiumGalant"
    layout: "A"
    purposeIcon: "flag"
    purpose: "Ocena odruchu Galanta – bocznego zgięcia tułowia w odpowiedzi na dotyk wzdłuż lędźwiowego odcinka kręgosłupa. Odruch powinien wygasnąć do 9. miesiąca życia."
    position: "Najlepiej w leżeniu przodem na twardym podłożu, z rękami ułożonymi wzdłuż tułowia. Młodsze lub mniej współpracujące dzieci można utrzymywać w pozycji poziomej, podpierając je pod biodrami."
    image: "assets/images/galant_reflex.png"
    imageHeight: 200
    steps: [
        "Ułóż dziecko na brzuchu z symetrycznie ułożoną głową. Uklęknij obok i uprzedź dziecko, że za chwilę dotkniesz jego pleców.",
        "Opuszkami dwóch lub trzech palców poprowadź zdecydowaną linię po lewej stronie, 3–4 cm od wyrostków kolczystych, od łopatki do pośladka.",
        "Obserwuj miednicę: czy pojawia się jej zgięcie w stronę bodźca. Oceń reakcję w skali 0–4 i zanotuj jej zakres.",
        "Odczekaj 10 sekund i powtórz próbę po prawej stronie z tym samym naciskiem i w tym samym tempie.",
        "Porównaj stronę lewą i prawą: asymetria wynosząca 1 punkt lub więcej jest istotna klinicznie."
    ]
    interpretation: "• Norma (wynik 0): brak reakcji bioder i miednicy po obu stronach.\n• Wynik 1: ledwie widoczne zgięcie, zwykle bez znaczenia klinicznego.\n• Wynik 2–4 (przetrwały odruch Galanta): wyraźne boczne zgięcie tułowia; odruch wiąże się z moczeniem nocnym, niepokojem ruchowym w pozycji siedzącej, słabą koncentracją i unikaniem dotyku w okolicy kręgosłupa."
    warnings: "⚠ Używaj wyłącznie opuszek palców – paznokcie wywołują ból i fałszywą reakcję obronną.\n⚠ Zawsze uprzedzaj dziecko o dotyku.\n⚠ Stosuj stały, umiarkowany nacisk – przećwicz go wcześniej na własnym przedramieniu."
}
