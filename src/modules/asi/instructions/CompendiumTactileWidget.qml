import Korvena

// How to examine tactile processing: light touch, two-point discrimination, textures.
ExamMethodView {
    objectName: "compendiumTactile"
    layout: "B"
    purposeIcon: "touch_app"
    purpose: "Ocena przetwarzania bodźców dotykowych: nadwrażliwości, podwrażliwości i różnicowania dotykowego, które wpływają na uwagę, zachowanie i uczenie się."
    position: "Dziecko siedzi z dłońmi opartymi na kolanach, wnętrzem do góry, i przez cały czas badania ma zamknięte oczy."
    image: "assets/images/tactile.png"
    imageHeight: 200
    steps: [
        "Uprzedź dziecko, że będziesz dotykać jego rąk, i poproś, aby za każdym razem powiedziało, gdzie czuje dotyk.",
        "Wykonuj lekkie dotknięcia opuszką palca lub pędzelkiem: na opuszkach palców, dłoni, nadgarstku i wewnętrznej stronie przedramienia.",
        "Za każdym razem zapytaj, czy i gdzie dziecko poczuło dotyk; obserwuj reakcje ciała, nie tylko odpowiedź słowną.",
        "TEST DYSKRYMINACJI (2-punktowej): dotknij skóry jednocześnie w dwóch punktach odległych o 1–3 cm i zapytaj, czy dziecko czuje jeden, czy dwa punkty.",
        "TEST TOLERANCJI FAKTURY: przykładaj kolejno jedwab, szorstką tkaninę i welur; obserwuj cofanie ręki, grymasy i komentarze dziecka."
    ]
    interpretation: "• NADWRAŻLIWOŚĆ TAKTYLNA (obronność dotykowa): nagłe cofanie ręki, awersja do faktur, unikanie kontaktu fizycznego.\n• PODWRAŻLIWOŚĆ TAKTYLNA: brak lub opóźnienie reakcji, poszukiwanie silnego dotyku.\n• ZABURZENIA DYSKRYMINACJI: dziecko nie potrafi zlokalizować dotyku, myli jeden punkt z dwoma."
    warnings: "⚠ Uprzedzaj dziecko o każdym dotyku.\n⚠ Napięcie mięśni, mimika i postawa ciała mówią tyle samo co odpowiedź słowna.\n⚠ Cofanie ręki to nie nieposłuszeństwo, lecz może być neurologiczną reakcją obronną.\n⚠ Zaczynaj od okolic mniej wrażliwych (nadgarstek, przedramię)."
}
