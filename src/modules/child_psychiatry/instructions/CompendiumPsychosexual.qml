import Korvena

// The five psychosexual phases: what drives each, what it builds and what a fixation looks like.
CompendiumView {
    objectName: "compendiumPsychosexual"
    title: "Fazy Rozwoju Psychoseksualnego"
    subtitle: "Rozwój osobowości poprzez stadia, których niezrealizowanie prowadzi do fiksacji zachowań."
    blocks: [
        { kind: "section", text: "Faza Oralna (0-1 rok)", icon: "face" },
        { kind: "step", number: 1, text: "Główne źródło stymulacji: usta (ssanie, gryzienie)." },
        { kind: "step", number: 2, text: "Znaczenie: kształtuje się poczucie bezpieczeństwa (ufność kontra nieufność)." },
        { kind: "step", number: 3, text: "Fiksacje: w późniejszym wieku obgryzanie paznokci, nadmierna gadatliwość, objadanie się jako sposób na ukojenie." },
        { kind: "section", text: "Faza Analna (1-3 lata)", icon: "child_care" },
        { kind: "step", number: 1, text: "Główne źródło: trening czystości (zatrzymywanie i wydalanie)." },
        { kind: "step", number: 2, text: "Znaczenie: rozwija się autonomia, poczucie kontroli i własnej woli." },
        { kind: "step", number: 3, text: "Fiksacje: po surowym treningu osobowość nadmiernie sztywna i pedantyczna, albo przeciwnie – niedbała i buntownicza, odrzucająca wszelką kontrolę." },
        { kind: "section", text: "Faza Falliczna (3-6 lat)", icon: "accessibility_new" },
        { kind: "step", number: 1, text: "Główne źródło: zainteresowanie różnicami między płciami, dziecięca autostymulacja." },
        { kind: "step", number: 2, text: "Znaczenie: kształtuje się moralność (superego) i identyfikacja z własną płcią." },
        { kind: "step", number: 3, text: "Masturbacja dziecięca: w tym wieku często zjawisko fizjologiczne. W diagnozie integracji sensorycznej ocieranie się o dywan lub meble bywa sposobem obniżania stresu przez silny docisk proprioceptywny." },
        { kind: "section", text: "Faza Latencji (6-12 lat)", icon: "school" },
        { kind: "step", number: 1, text: "Cechy: popędy wyciszają się, a energia dziecka kieruje się ku nauce, relacjom z rówieśnikami i zainteresowaniom." },
        { kind: "step", number: 2, text: "Fiksacje: poczucie niższości, izolacja od rówieśników, trudności z wejściem do grupy (np. z powodu dyspraksji)." },
        { kind: "section", text: "Faza Genitalna (Od 12 roku)", icon: "wc" },
        { kind: "step", number: 1, text: "Zmiany hormonalne, zainteresowanie skierowane ku rówieśnikom, budowanie dojrzałej tożsamości." },
        { kind: "warning", text: "Pamiętaj: Każda z tych faz ma kluczowe znaczenie. Jeśli dziecko nie mogło przejść np. treningu czystości (bo przebywało w szpitalu), może wykazywać silne zaburzenia kontroli w starszym wieku." }
    ]
}
