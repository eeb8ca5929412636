import Korvena

// How to time post-rotary nystagmus on a swivel chair.
ExamMethodView {
    objectName: "compendiumNystagmus"
    layout: "B"
    purposeIcon: "timer"
    purpose: "Pomiar czasu trwania oczopląsu poobrotowego (PRN) jako obiektywnej miary reaktywności układu przedsionkowego. To badanie standaryzowane, które wymaga dokładnego pomiaru czasu."
    position: "Dziecko siedzi po turecku na krześle obrotowym, z głową pochyloną dokładnie o 30° do przodu."
    image: "assets/images/nystagmus.png"
    imageHeight: 240
    steps: [
        "Posadź dziecko na swobodnie obracającym się krześle, pochyl jego głowę o 30° w dół i przygotuj stoper.",
        "Wykonaj 10 płynnych obrotów w ciągu 20 sekund (jeden obrót na 2 sekundy) w lewo – zgodnie z ruchem wskazówek zegara, patrząc z góry.",
        "Zatrzymaj krzesło nagle; dziecko otwiera oczy i patrzy na palec terapeuty w odległości ok. 30 cm, na wysokości oczu.",
        "Włącz stoper w chwili zatrzymania i mierz czas do ustania ruchów gałek ocznych; zapisz wynik w sekundach.",
        "Odczekaj co najmniej 5 minut, powtórz próbę z obrotami w prawo i zapisz wyniki dla obu kierunków."
    ]
    interpretation: "• NORMA: 7–12 sekund.\n• PONIŻEJ 3 SEKUND (hiporeaktywność): układ słabo rejestruje ruch; kompensacja proprioceptywna, głód ruchu, słaba równowaga przy zamkniętych oczach.\n• POWYŻEJ 20 SEKUND (hiperreaktywność): nudności w ruchu, niepewność grawitacyjna, niechęć do ruchu.\n• ASYMETRIA L/P (różnica >3 s): wskazuje na możliwą jednostronną dysfunkcję."
    warnings: "⚠ ⏱ STOPER JEST WYMAGANY – pomiar czasu decyduje o interpretacji wyników!\n⚠ Nie używaj foteli biurowych z amortyzacją ani krzeseł z odblokowanymi kółkami – krzesło musi obracać się swobodnie.\n⚠ Obserwuj bladość, potliwość i nudności; przy ich wystąpieniu natychmiast przerwij badanie.\n⚠ Po badaniu pozwól dziecku chwilę posiedzieć."
}
