import Korvena

// How to examine vestibular processing: balance, height, obstacle course, autonomic signs.
ExamMethodView {
    objectName: "compendiumVestibular"
    layout: "B"
    purposeIcon: "sync"
    purpose: "Ocena przetwarzania bodźców przedsionkowych: równowagi, tolerancji ruchu i planowania motorycznego. Układ przedsionkowy organizuje napięcie mięśniowe, koordynację ruchową i poczucie bezpieczeństwa grawitacyjnego."
    position: "Zależy od próby – każdy krok procedury opisuje własne ustawienie dziecka i sprzętu."
    image: "assets/images/vestibular.png"
    imageHeight: 220
    steps: [
        "PRÓBA RÓWNOWAGI ROMBERGA: poproś dziecko, aby stanęło na jednej nodze z zamkniętymi oczami; mierz czas do 15 sekund, a następnie powtórz próbę na drugiej nodze.",
        "PRÓBA DYSKU SENSORYCZNEGO: dziecko staje na dysku sensorycznym i unosi jedną nogę; obserwuj, jaką strategię utrzymania równowagi stosuje.",
        "PRÓBA WYSOKOŚCI: posadź dziecko wysoko, bez podparcia stóp; obserwuj napięcie mięśni, oznaki lęku i podkurczanie palców stóp.",
        "TOR PRZESZKÓD: poproś o pokonanie toru przeszkód; zanotuj wpadanie na przeszkody, szukanie oporu, upadki i sposób planowania ruchu.",
        "REAKCJE WEGETATYWNE: przez całe badanie obserwuj bladość, potliwość, nudności, zawroty głowy i przyspieszony oddech."
    ]
    interpretation: "• HIPOREAKTYWNOŚĆ PRZEDSIONKOWA: krótki lub nieobecny oczopląs, głód kręcenia się, huśtania i zderzania, obniżone napięcie mięśniowe, kompensacja proprioceptywna.\n• HIPERREAKTYWNOŚĆ PRZEDSIONKOWA: niepewność grawitacyjna, nudności w ruchu, usztywnianie się i unikanie ruchu; nawet łagodny ruch może wywołać silne objawy wegetatywne."
    warnings: "⚠ Bladość i potliwość sygnalizują przeciążenie układu przedsionkowego.\n⚠ Przerwij próbę przy pierwszych oznakach dyskomfortu wegetatywnego.\n⚠ Nigdy nie wymuszaj próby u dziecka z silną niepewnością grawitacyjną.\n⚠ Miej pod ręką miskę i krzesło."
}
