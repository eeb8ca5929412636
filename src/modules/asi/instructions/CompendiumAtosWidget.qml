import Korvena

// How to examine the asymmetric tonic neck reflex.
ExamMethodView {
    objectName: "compendiumAtos"
    layout: "A"
    purposeIcon: "flag"
    purpose: "Ocena asymetrycznego tonicznego odruchu szyjnego (tzw. odruchu szermierza), który powinien wygasnąć około 6. miesiąca życia. Badanie pokazuje, czy odruch nadal steruje napięciem mięśni kończyn i utrudnia dziecku czynności manualne."
    position: "Dziecko klęczy w pozycji czworaczej (na dłoniach i kolanach), kręgosłup jest ułożony równolegle do podłoża, a głowa w pozycji neutralnej. Przez cały czas badania dziecko ma zamknięte oczy."
    image: "assets/images/atos_reflex.png"
    imageHeight: 220
    steps: [
        "Ułóż dziecko w pozycji czworaczej: ręce i uda ustawione prostopadle do podłoża, oczy zamknięte.",
        "Obejmij obiema dłońmi boki głowy dziecka i wykonaj bierny, powolny skręt głowy w lewo o ok. 45°–90°. Utrzymaj tę pozycję przez 5 sekund.",
        "Obserwuj kończyny: po stronie twarzy (lewej) pojawia się tendencja do wyprostu, po stronie potylicy (prawej) – do zgięcia.",
        "Powoli przywróć głowę do pozycji neutralnej i odczekaj 5 sekund.",
        "Powtórz próbę ze skrętem w prawo, porównaj reakcje obu stron i oceń nasilenie odruchu w skali 0–4."
    ]
    interpretation: "• Norma (wynik 0): brak jakiejkolwiek reakcji kończyn na skręt głowy.\n• Wynik 1–2: subtelna tendencja do wyprostu lub zgięcia kończyn – wskazana dalsza obserwacja.\n• Wynik 3–4 (przetrwały ATOS): wyraźne zmiany napięcia, które utrudniają przekraczanie linii środka ciała, pisanie i aktywność sportową; wskazana terapia integracji sensorycznej."
    warnings: "⚠ Skręt głowy wykonuj biernie i płynnie, nigdy z użyciem siły.\n⚠ Najpierw oceń napięcie mięśni szyi; przy bólu lub ograniczonej ruchomości odcinka szyjnego przerwij badanie i skieruj dziecko do lekarza.\n⚠ Upewnij się, że dziecko nie napina mięśni szyi i nie pomaga w wykonaniu ruchu."
}
