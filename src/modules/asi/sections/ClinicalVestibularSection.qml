import QtQuick
import Korvena

// Vestibular and proprioceptive profile: two method panels, six graded tests, the timed fields
// and the proprioceptive-seeking choice, and the summary note.
SensorySection {
    id: section
    objectName: "clinicalVestibularSection"
    title: "PROFIL ZMYSŁOWY: UKŁAD PRZEDSIONKOWY I PROPRIOCEPCJA"
    iconName: "explore"

    readonly property Component vestibularMethod: Component { CompendiumVestibularWidget {} }
    readonly property Component nystagmusMethod: Component { CompendiumNystagmusWidget {} }

    rows: [
        { kind: "method", name: "methodPanel", title: "📋 Metodyka Badania — Profil Przedsionkowy", view: section.vestibularMethod },
        { kind: "space", height: 8 },
        { kind: "method", name: "nystagmusPanel", title: "📋 Metodyka Badania — Oczopląs Poobrotowy (PRN Test)", view: section.nystagmusMethod },
        { kind: "space", height: 24 },

        { kind: "test", text: "PRÓBA 1: Ocena Oczopląsu Poobrotowego (Test Post-Rotary)" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "postRotaryNystagmusScale", icon: "loop", hint: "Oceń czas trwania oczopląsu...", options: [
            ["0 - Norma (Prawidłowy czas trwania oczopląsu: 7-12s)", "0"],
            ["1 - Lekko skrócony (5-6s) lub lekko wydłużony", "1"],
            ["2 - Wyraźna hiporeaktywność (1-4s) - układ słabo rejestruje ruch", "2"],
            ["3 - Oczopląs skrócony (podwrażliwość, < 5 sek)", "3"],
            ["4 - Oczopląs bardzo długi (nadwrażliwość, > 15 sek)", "4"]
        ] },
        { kind: "space", height: 12 },
        { kind: "numbers", fields: [
            { key: "prnTimeLeftController", label: "Czas PRN Lewo (s)" },
            { key: "prnTimeRightController", label: "Czas PRN Prawo (s)" }
        ] },
        { kind: "divider" },

        { kind: "test", text: "PRÓBA 2: Reakcja na Niestabilne Podłoże i Brak Kontaktu z Ziemią" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "gravitationalInsecurityScale", icon: "arrow_downward", hint: "Oceń stopień lęku grawitacyjnego...", options: [
            ["0 - Pełna akceptacja, brak lęku, swobodny balans ciele", "0"],
            ["1 - Chwilowa niepewność, dziecko kontroluje wzrokiem podłoże", "1"],
            ["2 - Widoczny niepokój, silne napinanie mięśni obręczy barkowej", "2"],
            ["3 - Wyraźny lęk, kurczowe trzymanie się terapeuty, ucieczka w bok", "3"],
            ["4 - Panika, krzyk, paraliż ruchowy przy oderwaniu stóp na 1 cm", "4"]
        ] },
        { kind: "divider" },

        { kind: "test", text: "PRÓBA 3: Wyprost przeciwko sile grawitacji (Pozycja Samolotu w zawieszeniu)" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "extensionAgainstGravityScale", icon: "flight", hint: "Oceń utrzymanie pozycji w powietrzu...", options: [
            ["0 - Utrzymanie pozycji bez wysiłku przez 15 sekund", "0"],
            ["1 - Utrzymanie przez 10-15s, lekkie drżenia taśmy tylnej", "1"],
            ["2 - Wyraźne załamywanie pozycji po 5s, opadanie nóg", "2"],
            ["3 - Nie potrafi oderwać rąk/nóg, asymetria tułowia (wyraźna słabość)", "3"],
            ["4 - Całkowity brak reakcji wyprostnych, wiotkość posturalna", "4"]
        ] },
        { kind: "space", height: 12 },
        { kind: "numbers", fields: [
            { key: "proneExtensionTimeController", label: "Czas samolotu - Prone Extension (s)" },
            { key: "supineFlexionTimeController", label: "Czas kulki - Supine Flexion (s)" }
        ] },
        { kind: "divider" },

        { kind: "test", text: "PRÓBA 4: Regulacja i czucie siły chwytu / nacisku" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "forceModulationScale", icon: "pan_tool", hint: "Oceń modulację siły chwytu...", options: [
            ["0 - Idealne dopasowanie siły chwytu i precyzji rzutu", "0"],
            ["1 - Sporadyczne użycie zbyt dużej siły, spora celność", "1"],
            ["2 - Wyraźne niszczenie przedmiotów codziennych (łamie kredki, gnie kubki)", "2"],
            ["3 - Skrajny brak wyczucia (rzuca chaotycznie, twardy uścisk dłoni)", "3"],
            ["4 - Brak jakiejkolwiek kontroli nad napięciem (hipotonia połączona ze skrajnym dociskiem)", "4"]
        ] },
        { kind: "space", height: 12 },
        { kind: "choice", key: "proprioceptiveSeeking", label: "Poszukiwanie bodźców proprioceptywnych", icon: "fitness_center", options: [
            ["Brak nadmiernego poszukiwania", "Brak"],
            ["Celowe zderzanie się / docisk", "Celowe zderzanie się/docisk"]
        ] },
        { kind: "divider" },

        { kind: "test", text: "PRÓBA 5: Taranowanie przestrzenne i głód bodźca (Szukanie oporu)" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "spatialTaranismScale", icon: "sports_kabaddi", hint: "Oceń poziom poszukiwania docisku...", options: [
            ["0 - Zachowanie adekwatne, omija przeszkody z pełną gracją", "0"],
            ["1 - Lekka niezdarność, sporadyczne otarcie o pufę", "1"],
            ["2 - Wyraźne poszukiwanie oporu: celowe ocieranie się burtami ciała o ściany", "2"],
            ["3 - Bezwzględne taranowanie przeszkód, rzucanie się na materace, mocny docisk", "3"],
            ["4 - Ekstremalny głód proprioceptywny: permanentna auto-stymulacja uderzeniowa", "4"]
        ] },
        { kind: "divider" },

        { kind: "test", text: "PRÓBA 6: Schemat Ciała i Somatognozja (Czucie własnego ciała)" },
        { kind: "space", height: 8 },
        { kind: "grade", key: "somatognosisScale", icon: "accessibility_new", hint: "Oceń czucie ułożenia ciała (somatognozję)...", options: [
            ["0 - Norma: płynna kontrola własnego ciała bez konieczności wzrokowej", "0"],
            ["1 - Lekka niezdarność: okazjonalne potknięcia w ciemnościach", "1"],
            ["2 - Zaburzenia schematu: nie potrafi naśladować asymetrycznych ruchów", "2"],
            ["3 - Brak czucia ciała: ciągłe potykanie się o własne nogi, trudności z ubraniem się bez kontroli wzrokowej", "3"],
            ["4 - Całkowita dezorientacja proprioreceptywna: nie czuje ułożenia ciała w przestrzeni", "4"]
        ] },
        { kind: "space", height: 12 },
        { kind: "numbers", fields: [
            { key: "rombergEyesClosedController", label: "Romberg - oczy zamknięte (s)" }
        ] },
        { kind: "space", height: 24 },

        { kind: "observation", key: "vestibularController",
          label: "Kliniczne notatki podsumowujące (Profil Przedsionkowo-Proprioceptywny)",
          hint: "np. W teście poobrotowym stwierdzono całkowity brak oczopląsu (hiporeaktywność 3). Dziecko kompensuje to potężnym głodem proprioceptywnym - stopień 3 w taranowaniu przeszkód. Pozycja samolotu niestabilna...",
          fieldKey: "przedsionek_propriocepcja_obserwacje",
          info: "KORELACJA SENSORYCZNA:\n\nGdy pień mózgu słabo rejestruje ruch obrotowy (brak oczopląsu), dziecko nie wie, gdzie znajduje się w przestrzeni. Aby nie stracić orientacji, uruchamia kompensację proprioceptywną – zaczyna celowo i z ogromną siłą taranować ściany oraz przedmioty, bo tylko tak potężny bodziec mechaniczny dociera do jego kory mózgowej.",
          tipPadding: 16, tipDuration: 12000 }
    ]
}
