import Korvena

// How to examine the Moro reflex.
ExamMethodView {
    objectName: "compendiumMoro"
    layout: "A"
    purposeIcon: "flag"
    purpose: "Ocena odruchu Moro (odruchu strachu) – wrodzonej reakcji obronnej na nagłe zagrożenie, która powinna wygasnąć do 4. miesiąca życia. Przetrwały odruch utrzymuje dziecko w stanie lęku i nadmiernej reaktywności."
    position: "Dziecko siedzi na macie ze skrzyżowanymi lub wyprostowanymi nogami. Terapeuta klęczy tuż za nim, stabilizuje jego plecy kolanami lub tułowiem, a dłonie opiera lekko na barkach dziecka."
    image: "assets/images/moro_reflex.png"
    imageHeight: 250
    steps: [
        "Faza budowania zaufania: przez 30–60 sekund spokojnie rozmawiaj z dzieckiem, aż poczuje się bezpiecznie.",
        "Poproś dziecko o zamknięcie oczu. Połóż dłonie na jego łopatkach i potylicy i uprzedź, że za chwilę odchyli się do tyłu.",
        "Wykonaj nagłe, kontrolowane odchylenie do tyłu o ok. 30° w ciągu 0,5 sekundy; po 1 sekundzie przywróć dziecko do pionu.",
        "Obserwacja FAZY I (pierwsze 0,5s): odwiedzenie i wyprost ramion, rozczapierzenie palców, otwarcie ust.",
        "Obserwacja FAZY II (kolejne 0,5–1s): przywiedzenie ramion, zaciśnięcie pięści, ugięcie kolan. Oceń obie fazy w skali 0–4."
    ]
    interpretation: "• Norma (wynik 0): brak reakcji lub reakcja minimalna i symetryczna.\n• Wynik 1–2: subtelne odwiedzenie ramion – wskazana dalsza obserwacja.\n• Wynik 3–4 (przetrwały odruch Moro): wyraźna dwufazowa reakcja, której towarzyszą lękliwość, nadmierna czujność, nadwrażliwość na dźwięk i światło, słaba koncentracja i lęk separacyjny; wskazana terapia integracji sensorycznej i/lub terapia psychologiczna."
    warnings: "⚠ Nigdy nie badaj przed zbudowaniem zaufania – wynik będzie niewiarygodny, a badanie może być dla dziecka traumatyczne.\n⚠ Jeśli dziecko kurczowo chwyta terapeutę lub płacze, wynik wynosi 4 – nie powtarzaj próby.\n⚠ Przy podejrzeniu zaburzeń lękowych lub PTSD najpierw skonsultuj się z psychologiem i rozważ odstąpienie od badania.\n⚠ Odchylenie ma być krótkie i w pełni kontrolowane."
}
