import Korvena

// How to examine the symmetric tonic neck reflex.
ExamMethodView {
    objectName: "compendiumStos"
    layout: "A"
    purposeIcon: "flag"
    purpose: "Ocena symetrycznego tonicznego odruchu szyjnego, który wpływa na koordynację naprzemienną, chodzenie po schodach i czytanie. Odruch powinien wygasnąć około 9.–11. miesiąca życia."
    position: "Dziecko klęczy w pozycji czworaczej: ręce i uda są ustawione prostopadle do podłoża, głowa w pozycji neutralnej. Terapeuta znajduje się z boku lub za dzieckiem."
    image: "assets/images/stos_reflex.png"
    imageHeight: 230
    steps: [
        "Ułóż dziecko w pozycji czworaczej z wyprostowanymi rękami i otwartymi oczami; upewnij się, że pozycja wyjściowa jest stabilna.",
        "Jedną dłoń połóż na potylicy, drugą pod brodą dziecka i biernie unieś jego głowę; utrzymaj tę pozycję przez 5 sekund.",
        "Przy uniesionej głowie obserwuj, czy ręce mają tendencję do prostowania się, a biodra opadają w kierunku pięt.",
        "Powoli opuść głowę dziecka i utrzymaj tę pozycję przez 5 sekund.",
        "Przy opuszczonej głowie obserwuj, czy łokcie się uginają, a biodra unoszą."
    ]
    interpretation: "• Norma (wynik 0): brak reakcji kończyn.\n• Wynik 1–2: subtelne zmiany napięcia; może cierpieć czytanie wymagające płynnego śledzenia wzrokiem.\n• Wynik 3–4 (przetrwały STOS): wyraźne zmiany napięcia, trudności z chodzeniem po schodach, przepisywaniem z tablicy i pisaniem; wskazana terapia integracji sensorycznej."
    warnings: "⚠ Delikatnie podtrzymuj potylicę i żuchwę, nigdy szyję; nie uciskaj szyjnego odcinka kręgosłupa.\n⚠ Ruch głowy jest bierny i w pełni kontrolowany.\n⚠ Jakiekolwiek dolegliwości ze strony szyi lub przebyty uraz są przeciwwskazaniem do wykonania próby."
}
