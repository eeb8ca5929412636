import Korvena

// How to examine the rooting and sucking reflexes.
ExamMethodView {
    objectName: "compendiumOral"
    layout: "B"
    purposeIcon: "record_voice_over"
    purpose: "Ocena odruchów szukania (rooting) i ssania – pierwotnych odruchów pnia mózgu, których przetrwanie może zaburzać artykulację i jedzenie."
    position: "Dziecko siedzi wygodnie lub leży na plecach, głowa jest w pozycji neutralnej, a ciało rozluźnione."
    image: "assets/images/oral_reflex.png"
    imageHeight: 200
    steps: [
        "Dotknij opuszką palca lub wacikiem zewnętrznego kącika ust dziecka.",
        "Obserwuj, czy głowa obraca się w stronę dotyku (odruch szukania).",
        "W rękawiczkach dotknij czystą szpatułką podniebienia twardego lub dziąsła.",
        "Obserwuj, czy pojawiają się rytmiczne ruchy ssące języka i warg.",
        "Oceń siłę, czas trwania i automatyzm reakcji; po ok. 6. miesiącu życia odruchy te prawidłowo już nie występują."
    ]
    interpretation: "• NORMA: brak obu odruchów po 6. miesiącu życia.\n• PRZETRWAŁY ODRUCH SZUKANIA: ślinienie się, trudności z żuciem, nadwrażliwość okolicy ust, problemy z jedzeniem.\n• PRZETRWAŁY ODRUCH SSANIA: trudności artykulacyjne, ssanie warg lub języka, nieprecyzyjne ruchy języka podczas mówienia."
    warnings: "⚠ Przy każdej próbie w obrębie jamy ustnej używaj jednorazowych rękawiczek, wcześniej uprzedź opiekuna i nie stosuj szpatułki u dziecka z silnym odruchem wymiotnym bez wcześniejszego oswojenia."
}
