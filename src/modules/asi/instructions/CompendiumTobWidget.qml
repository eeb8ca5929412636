import Korvena

// How to examine the tonic labyrinthine reflex, prone and supine.
ExamMethodView {
    objectName: "compendiumTob"
    layout: "A"
    purposeIcon: "flag"
    purpose: "Ocena tonicznego odruchu błędnikowego – wpływu położenia głowy względem grawitacji na napięcie mięśniowe całego ciała. Odruch powinien wygasnąć około 3.–4. miesiąca życia."
    position: "Badanie przeprowadza się w dwóch etapach:\n• Etap 1 – leżenie przodem (na brzuchu) na twardym podłożu.\n• Etap 2 – leżenie tyłem (na plecach) na twardym podłożu.\nPodłoże musi być twarde i równe, np. cienka mata gimnastyczna rozłożona na podłodze."
    image: "assets/images/tob_reflex.png"
    imageHeight: 220
    steps: [
        "ETAP PRZODEM: ułóż dziecko na brzuchu z rękami wzdłuż tułowia i złączonymi nogami, a następnie wyjaśnij mu zadanie.",
        "Na sygnał dziecko unosi głowę, klatkę piersiową, ręce i nogi (pozycja samolotu) i utrzymuje tę pozycję do 10 sekund; mierz czas stoperem.",
        "Oceń jakość i symetrię wyprostu oraz zanotuj czas utrzymania pozycji.",
        "ETAP TYŁEM: ułóż dziecko na plecach z rękami wzdłuż tułowia i wyprostowanymi nogami; obserwuj, czy utrzymuje pełny wyprost, czy pojawia się tendencja do zgięcia.",
        "Oceń napięcie spoczynkowe: hipotonię (ciało „rozlewa się” po podłożu) lub hipertonię (napięte kończyny, uniesiony brzuch)."
    ]
    interpretation: "• Norma (wynik 0): pełny, symetryczny wyprost w leżeniu przodem przez co najmniej 10 sekund i swobodny wyprost w leżeniu tyłem.\n• Wynik 1–2: wyprost częściowy lub utrzymany krócej niż 6 sekund – wskazana dalsza obserwacja.\n• Wynik 3–4 (przetrwały TOB): wyraźna hipotonia lub hipertonia posturalna, osuwanie się w ławce, trudności z pisaniem, szybkie męczenie się; wskazana terapia integracji sensorycznej."
    warnings: "⚠ Podłoże musi być twarde – miękki materac fałszuje wynik.\n⚠ W etapie leżenia tyłem niczego dziecku nie podpowiadaj.\n⚠ Przerwij badanie przy bólu pleców lub trudnościach z oddychaniem."
}
