import Korvena

// How to examine the functional dominance of hand, eye and foot.
ExamMethodView {
    objectName: "compendiumLateralization"
    layout: "B"
    purposeIcon: "compare_arrows"
    purpose: "Ocena dominacji czynnościowej ręki, oka i nogi. Spójna lateralizacja jest podstawą organizacji pracy półkul mózgowych oraz nauki czytania i pisania."
    position: "Dziecko stoi swobodnie. Terapeuta obserwuje je z odległości ok. 1,5 m i niczego nie podpowiada."
    image: "assets/images/lateralization.png"
    imageHeight: 220
    steps: [
        "RĘKA PISZĄCA: poproś dziecko o narysowanie koła i zanotuj, po którą rękę sięga spontanicznie. Nigdy nie pytaj, którą ręką pisze.",
        "RĘKA RZUCAJĄCA: poproś dziecko o rzucenie woreczkiem do odległego celu.",
        "OKO DOMINUJĄCE – kalejdoskop: sprawdź, do którego oka dziecko przykłada kalejdoskop lub zwiniętą w rulon kartkę.",
        "OKO DOMINUJĄCE – dziurka w kartce: poproś, aby przez otwór o średnicy ok. 2 cm w kartce spojrzało na odległy przedmiot.",
        "NOGA KOPIĄCA: połóż piłkę przed dzieckiem i poproś, aby ją kopnęło."
    ]
    interpretation: "• LATERALIZACJA JEDNORODNA PRAWOSTRONNA (PPP): we wszystkich próbach strona prawa – układ najczęstszy i najkorzystniejszy.\n• LATERALIZACJA JEDNORODNA LEWOSTRONNA (LLL): układ rzadszy, równie korzystny dla rozwoju.\n• LATERALIZACJA SKRZYŻOWANA (np. PLR, LPR): układ mieszany; możliwe trudności o charakterze dyslektycznym, w orientacji przestrzennej i w przekraczaniu linii środka ciała.\n• LATERALIZACJA NIEUSTALONA: w każdej próbie dziecko używa obu stron – wymaga dalszej diagnozy."
    warnings: "⚠ Nigdy nie podpowiadaj ręki ani oka – obserwuj wyłącznie spontaniczny wybór dziecka.\n⚠ Nie pytaj dziecka, którą ręką pisze.\n⚠ Każdą próbę powtórz 2–3 razy."
}
