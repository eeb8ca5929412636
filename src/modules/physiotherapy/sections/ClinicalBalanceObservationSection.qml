import QtQuick
import Korvena

// Balance and praxis trials run as play: static and dynamic balance and motor planning, each
// with its clinical meaning. The motor planning note feeds the motor coordination rule.
PhysioSectionCard {
    id: section
    objectName: "clinicalBalanceObservationSection"
    title: "OBSERWACJA KLINICZNA: RÓWNOWAGA I PRAKSJA"
    iconName: "balance"

    rows: [
        { kind: "instructionBox", tone: "secondary", icon: "psychology",
          header: "INSTRUKCJA PROWADZENIA PRÓB SPRAWNOŚCIOWYCH:",
          text: "Prowadź próby równowagi w formie zabawy – zaproponuj dziecku np. zabawę w „zastygające posągi”, w „bociany” stojące na jednej nodze albo w „linoskoczka” idącego po linie.\n\n"
              + "⚠️ METODYKA PEDAGOGICZNA:\n"
              + "Obserwuj, czy dziecko wykonuje zadania z lekkością, czy potrzebuje ciągłego wsparcia słownego. Zwróć uwagę, czy po zamknięciu oczu od razu traci stabilność (silna zależność od kontroli wzrokowej) oraz czy kompensuje trudności usztywnieniem całego ciała." },
        { kind: "info", key: "staticBalance",
          label: "Równowaga statyczna (stanie na jednej nodze, próba Romberga)",
          hint: "Instrukcja: Każ dziecku stanąć na jednej nodze na ok. 10 sekund (najpierw oczy otwarte, potem zamknięte). Zwróć uwagę na balans ciałem, drżenia, współruchy (synkinezje) w dłoniach lub języku...",
          fieldKey: "równowaga_statyczna",
          info: "Współruchy (np. otwieranie ust przy balansowaniu) świadczą o niedojrzałości układu nerwowego i braku izolacji ruchowej. Gwałtowny spad przy zamkniętych oczach obnaża deficyt w czuciu głębokim (propriocepcji)." },
        { kind: "info", key: "dynamicBalance",
          label: "Równowaga dynamiczna (chód po linii, stopa za stopą)",
          hint: "Instrukcja: Poleć przejść po wyznaczonej linii na dywanie układając piętę do palców. Zwróć uwagę: czy wypada z linii, czy patrzy obsesyjnie pod nogi, czy równoważy ruch ramionami...",
          fieldKey: "równowaga_dynamiczna",
          info: "Dzieci z zaburzeniami przedsionkowymi mają problem z płynnym przenoszeniem środka ciężkości i często ratują się szerokim rozstawieniem rąk lub sztywnością karku." },
        { kind: "info", key: "motorPlanning",
          label: "Planowanie motoryczne i sekwencje (naśladownictwo sekwencji ruchów)",
          hint: "Instrukcja: Zaprezentuj dziecku szybką sekwencję (np. klaszcz, dotknij nosa, podskocz) i każ powtórzyć. Zwróć uwagę: czy rozumie kolejność, czy ruch jest chaotyczny, czy potrzebuje dłuższego czasu na zastanowienie...",
          fieldKey: "planowanie_motoryczne",
          info: "Dyspraksja (problemy z planowaniem) to trudność z wymyśleniem, zorganizowaniem i wykonaniem nowego, nieznanego wcześniej ruchu, wynikająca ze słabej integracji sensorycznej na poziomie korowym." }
    ]
}
