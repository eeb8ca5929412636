import QtQml

// The nine pages of the form: tab, page instruction and sections in order. A section joins its
// page by one line in `sections` (its file path under src/); the page gives it the form.
QtObject {
    property var pages: [
        {
            label: "0. Wywiad", icon: "person", area: "Wywiad Medyczny",
            advice: "Prowadź wywiad w formie otwartej rozmowy i nie sugeruj rodzicom odpowiedzi – pytaj o konkretne sytuacje z życia dziecka. Szukaj powiązań między przebiegiem ciąży i porodu a przetrwałymi odruchami niemowlęcymi. Zwróć uwagę na częstość infekcji uszu: płyn w uchu środkowym zaburza pracę układu przedsionkowego.",
            meaning: "Wywiad pozwala odróżnić trudności o podłożu sensorycznym od problemów strukturalnych i środowiskowych. Niezintegrowane odruchy pierwotne blokują rozwój funkcji wyższych: koordynacji, uwagi i regulacji emocji.",
            step1: "Aktywne odruchy (np. Moro, ATOS): zaplanuj ćwiczenia integrujące odruchy przed pracą nad funkcjami wyższymi. Oceniaj postęp co 6–8 tygodni i modyfikuj program ćwiczeń domowych.",
            step2: "Problemy z uchem środkowym: skieruj dziecko na konsultację laryngologiczną i badanie audiologiczne. Stymulację przedsionkową dawkuj ostrożnie do czasu wyjaśnienia stanu ucha.",
            sections: [
                "modules/general_interview/sections/PatientDataSection.qml",
                "modules/general_interview/sections/PregnancySection.qml",
                "modules/general_interview/sections/DevelopmentSection.qml",
                "modules/general_interview/sections/ClinicalPsychosexualDevelopmentSection.qml"
            ]
        },
        {
            label: "1. ASI", icon: "explore", area: "ASI",
            advice: "W trakcie prób obserwuj reakcje autonomiczne dziecka: bladość, rozszerzenie źrenic, potliwość dłoni, ziewanie, czkawkę. Gdy się pojawią, natychmiast przerwij stymulację i pozwól dziecku wrócić do równowagi.",
            meaning: "To rdzeń diagnozy: indywidualny profil sensoryczny dziecka wyjaśnia jego zachowanie w domu, w przedszkolu i w szkole oraz wyznacza kolejność celów terapii.",
            step1: "Nadwrażliwość dotykowa / obronność: zacznij od głębokiego nacisku i propriocepcji, a bodźce dotykowe wprowadzaj stopniowo, zawsze z możliwością wycofania się dziecka. Włącz rodziców w codzienną dietę sensoryczną.",
            step2: "Podwrażliwość / Poszukiwanie bodźców: zapewnij intensywne, zorganizowane doznania przedsionkowe i proprioceptywne w bezpiecznej formie. Ustal z dzieckiem jasne zasady, aby poszukiwanie bodźców nie prowadziło do urazów.",
            sections: [
                "modules/asi/sections/ClinicalLateralizationSection.qml",
                "modules/asi/sections/ClinicalTobSection.qml",
                "modules/asi/sections/ClinicalAtosSection.qml",
                "modules/asi/sections/ClinicalStosSection.qml",
                "modules/asi/sections/ClinicalGalantSection.qml",
                "modules/asi/sections/ClinicalMoroSection.qml",
                "modules/asi/sections/ClinicalOralReflexesSection.qml",
                "modules/asi/sections/ClinicalPalmarSection.qml",
                "modules/asi/sections/ClinicalVestibularSection.qml",
                "modules/asi/sections/ClinicalTactileSection.qml",
                "modules/asi/sections/ClinicalAuditoryVisualSection.qml"
            ]
        },
        {
            label: "2. Terapia Zajęciowa", icon: "home", area: "Terapia Zajęciowa",
            advice: "Pytaj, co dziecko rzeczywiście robi w domu na co dzień, a nie co potrafi w idealnych warunkach gabinetu. U dzieci powyżej piątego roku życia sprawdź samodzielność w samoobsłudze: ubieranie, jedzenie, higienę.",
            meaning: "Terapia ma sens tylko wtedy, gdy poprawia codzienne życie dziecka i rodziny. Celem nadrzędnym jest samodzielność w czynnościach dnia codziennego.",
            step1: "Deficyty w samoobsłudze (ADL) u dzieci z dyspraksją: rozkładaj czynności na małe etapy i ćwicz je w stałej kolejności. Stosuj wizualne plany czynności oraz łańcuchowanie wsteczne.",
            step2: "Zaburzenia motoryki małej: wzmacniaj stabilizację obręczy barkowej i nadgarstka przed ćwiczeniami precyzyjnymi. Dobierz grubsze przybory i zabawy manipulacyjne o stopniowanym oporze.",
            sections: [
                "modules/occupational_therapy/sections/ClinicalAdlIadlSection.qml",
                "modules/occupational_therapy/sections/ClinicalPraxisSection.qml",
                "modules/occupational_therapy/sections/ClinicalProcessSkillsSection.qml",
                "modules/occupational_therapy/sections/ClinicalTactileHandSection.qml",
                "modules/occupational_therapy/sections/ClinicalEnvironmentSection.qml"
            ]
        },
        {
            label: "3. Fizjoterapia", icon: "directions_walk", area: "Fizjoterapia",
            advice: "Upewnij się, że dziecko zrozumiało polecenie i nie kompensuje słabego mięśnia innymi grupami mięśniowymi. Odróżniaj wiotkość więzadłową od obniżonego napięcia mięśniowego.",
            meaning: "Obniżone napięcie posturalne osłabia proprioceptywne informacje zwrotne o położeniu ciała, przez co dziecko gorzej planuje ruch i szybciej się męczy.",
            step1: "Hipermobilność (Wiotkość więzadłowa): unikaj rozciągania i ćwiczeń w skrajnych zakresach ruchu. Stawiaj na stabilizację i pracę w zamkniętych łańcuchach kinematycznych.",
            step2: "Asymetrie napięciowe (np. kręcz szyi, asymetria miednicy): uwzględnij ćwiczenia symetryzujące i kontrolę ustawienia w codziennych pozycjach. Przy utrwalonej asymetrii zaleć konsultację ortopedyczną.",
            sections: [
                "modules/physiotherapy/sections/ClinicalPostureSection.qml",
                "modules/physiotherapy/sections/ClinicalRomSection.qml",
                "modules/physiotherapy/sections/ClinicalLovettSection.qml",
                "modules/physiotherapy/sections/ClinicalPainDiagnosticsSection.qml",
                "modules/physiotherapy/sections/ClinicalNeurologySection.qml",
                "modules/physiotherapy/sections/ClinicalGaitObservationSection.qml",
                "modules/physiotherapy/sections/ClinicalBalanceObservationSection.qml"
            ]
        },
        {
            label: "4. Psychiatria", icon: "psychology", area: "Psychiatria",
            advice: "Odróżniaj sensoryczne załamanie (meltdown), czyli niekontrolowane przeciążenie układu nerwowego, od napadu złości, który jest celowy i emocjonalny. Zapytaj, co działo się bezpośrednio przed zachowaniem i co pomogło je zakończyć.",
            meaning: "Ta część pokazuje, czy dziecko nie może (układ nerwowy nie radzi sobie z bodźcami), czy nie chce (brakuje mu granic lub strategii regulacji). Od tej odpowiedzi zależy wybór metod pracy.",
            step1: "Podejrzenie ADHD (Zaburzenia uwagi i hiperaktywność): skieruj dziecko na diagnozę psychiatryczną. W terapii SI stosuj krótkie, ustrukturyzowane zadania przeplatane ruchem.",
            step2: "Spektrum Autyzmu (ASD) ze sztywnością rutyn: zapowiadaj zmiany i korzystaj z planu wizualnego. Nowe bodźce wprowadzaj w przewidywalnej kolejności, w oparciu o zainteresowania dziecka.",
            sections: [
                "modules/child_psychiatry/sections/ComorbiditiesSection.qml",
                "modules/child_psychiatry/sections/ClinicalExecutiveFunctionsSection.qml",
                "modules/child_psychiatry/sections/ClinicalEmotionalRegulationSection.qml",
                "modules/child_psychiatry/sections/ClinicalSocialInteractionsSection.qml"
            ]
        },
        {
            label: "5. Logopedia", icon: "record_voice_over", area: "Logopedia",
            advice: "Sprawdź, czy w spoczynku usta dziecka są zamknięte, gdzie spoczywa język i jakim torem dziecko oddycha: nosowym czy ustnym.",
            meaning: "Sfera orofacjalna jest najbogatsza w receptory czuciowe. Otwarte usta i ślinienie się często świadczą o obniżonym napięciu centralnym.",
            step1: "Wybiórczość pokarmowa na tle sensorycznym (ARFID): wprowadzaj nowe pokarmy małymi krokami, zaczynając od zabawy jedzeniem bez presji. Współpracuj z dietetykiem i rodzicami nad planem poszerzania diety.",
            step2: "Osłabione napięcie sfery orofacjalnej: stosuj masaż i stymulację okolicy ust oraz ćwiczenia pionizacji języka. Zadbaj o nawyk oddychania torem nosowym.",
            sections: [
                "modules/speech_therapy/sections/ClinicalSpeechTherapySection.qml"
            ]
        },
        {
            label: "6. Poznawcze", icon: "lightbulb_outline", area: "Poznawcze",
            advice: "Jeśli dostępne są wyniki testów, porównaj rozumienie werbalne z percepcją wzrokowo-przestrzenną. Zanotuj, ile czasu dziecko potrzebuje na przetworzenie polecenia.",
            meaning: "Profil poznawczy zmusza terapeutę do dostosowania języka i sposobu podawania instrukcji w sali terapeutycznej.",
            step1: "Deficyty rozumienia werbalnego / niska pamięć operacyjna: podawaj krótkie, jednoetapowe polecenia i wspieraj je demonstracją. Daj dziecku czas na odpowiedź i sprawdzaj zrozumienie.",
            step2: "Zaburzenia percepcji wzrokowej: ograniczaj nadmiar bodźców wzrokowych w otoczeniu i na kartach pracy. Ćwicz analizę i syntezę wzrokową na materiale konkretnym, zanim przejdziesz do obrazkowego.",
            sections: [
                "modules/cognitive/sections/ClinicalCognitiveSection.qml"
            ]
        },
        {
            label: "7. Biomedyczny", icon: "biotech", area: "Biomedyczny",
            advice: "Nie wchodź w rolę lekarza, ale odnotuj każdą nieprawidłowość zgłaszaną przez rodzica: dolegliwości jelitowe, zaburzenia snu, alergie. Zawsze zapytaj, czy dziecko miało wykonane badanie EEG.",
            meaning: "Ból somatyczny, przewlekły stan zapalny jelit czy niedobór snu obniżają tolerancję bodźców i mogą naśladować zaburzenia przetwarzania sensorycznego.",
            step1: "Zmiany w zapisie EEG / Podejrzenie wyładowań padaczkowych: przed intensywną stymulacją przedsionkową uzyskaj konsultację neurologiczną. Unikaj szybkich obrotów i bodźców migających.",
            step2: "Przewlekłe zaparcia: zalecaj konsultację gastroenterologiczną i uwzględnij dyskomfort dziecka w planie zajęć. Włącz ćwiczenia wspierające świadomość sygnałów z wnętrza ciała (interocepcję).",
            sections: [
                "modules/biomedical/sections/ClinicalBiomedicalSection.qml"
            ]
        },
        { label: "Podsumowanie", icon: "save", area: "", sections: [] }
    ]

    readonly property int summaryIndex: pages.length - 1

    // A path under src/, or a full URL (bench and test pages).
    function sectionUrl(path) {
        return /^[a-z]+:/.test(path) ? path : Qt.resolvedUrl("../../" + path)
    }
}
