import QtQml

// The medical base of the comorbidity selector: eight diseases in screen order, each with its
// classification levels. A disease is { id, name, icdCode, levels, hasLevels }, a level (DiseaseLevel)
// is { id, label, siImplications, functionalDescription }; both are frozen. The base is never stored
// in the record: only the ids are.
QtObject {
    // A new list on every call, so no selector shares another's objects.
    function getMedicalBase() {
        return Object.freeze(_table.map(function(row) {
            const levels = Object.freeze(row[4].map(function(l) {
                return diseaseLevel(l[0], l[1], l[2], l[3])
            }))
            return Object.freeze({ id: row[0], name: row[1], icdCode: row[2], levels: levels,
                                   hasLevels: row[3] && levels.length > 0 })
        }))
    }

    function diseaseLevel(id, label, siImplications, functionalDescription) {
        return Object.freeze({ id: id, label: label, siImplications: siImplications,
                               functionalDescription: functionalDescription })
    }

    // The disease's level named by `levelId`, or null when it names none.
    function levelOf(disease, levelId) {
        if (!disease || typeof levelId !== "string")
            return null
        for (const level of disease.levels) {
            if (level.id === levelId)
                return level
        }
        return null
    }

    // [id, name, icdCode, hasLevels, [[level id, label, SI implications, how the child functions]]]
    readonly property var _table: [
        ["asd", "Spektrum Autyzmu (ASD)", "ICD-11: 6A02", true, [
            ["asd_1", "Stopień 1 (Wymagający wsparcia)",
             "Występuje selektywna nadwrażliwość (np. słuchowa lub dotykowa). Pacjent zazwyczaj kompensuje deficyty w znanych warunkach.",
             "Bez wsparcia trudności w komunikacji społecznej są zauważalne: dziecko rzadko samo nawiązuje kontakt, a sztywność zachowań utrudnia mu przechodzenie między aktywnościami."],
            ["asd_2", "Stopień 2 (Wymagający znacznego wsparcia)",
             "Umiarkowana do ciężkiej dysregulacja. Częsta obronność dotykowa, poszukiwanie silnych bodźców przedsionkowych jako mechanizm samoregulacji.",
             "Wyraźne deficyty komunikacji werbalnej i niewerbalnej widać nawet przy wsparciu, a powtarzalne zachowania pojawiają się na tyle często, że dostrzega je przypadkowy obserwator."],
            ["asd_3", "Stopień 3 (Wymagający bardzo znacznego wsparcia)",
             "Krytyczne zaburzenia modulacji sensorycznej. Przebodźcowanie (sensory overload) prowadzi bezpośrednio do zachowań agresywnych lub autoagresywnych (meltdown).",
             "Głębokie deficyty komunikacji poważnie ograniczają codzienne funkcjonowanie: dziecko prawie nie inicjuje kontaktu, a każda zmiana rutyny wywołuje u niego silny dystres."]
        ]],
        ["mpd", "Mózgowe Porażenie Dziecięce (MPD)", "ICD-10: G80", true, [
            ["gmfcs_1", "Poziom GMFCS I",
             "Subtelne zaburzenia dyspraksyjne i planowania motorycznego. Lekkie zaburzenia propriocepcji.",
             "Chodzi bez ograniczeń; trudności ujawniają się dopiero w bardziej złożonych czynnościach ruchowych, takich jak bieg, skoki czy utrzymanie równowagi."],
            ["gmfcs_2", "Poziom GMFCS II",
             "Zaburzenia przetwarzania bodźców grawitacyjnych, niepewność posturalna.",
             "Chodzi bez pomocy, ale z ograniczeniami na nierównym podłożu, w tłumie i na schodach, gdzie potrzebuje poręczy."],
            ["gmfcs_3", "Poziom GMFCS III",
             "Znaczne deficyty czucia głębokiego. Układ nerwowy ma problem z mapowaniem pozycji kończyn dolnych.",
             "Chodzi z ręcznym sprzętem wspomagającym (balkonik, kule), a na dłuższych odcinkach korzysta z wózka."],
            ["gmfcs_4", "Poziom GMFCS IV",
             "Ciężkie dysfunkcje układu przedsionkowego, silny lęk grawitacyjny przy zmianie pozycji.",
             "Samodzielne poruszanie się jest ograniczone: dziecko przemieszcza się głównie na wózku, często elektrycznym, lub jest przewożone przez opiekuna."],
            ["gmfcs_5", "Poziom GMFCS V",
             "Głębokie zaburzenie schematu własnego ciała. Wskazana wyłącznie stymulacja bazalna.",
             "We wszystkich sytuacjach jest przewożone na wózku; kontrola głowy i tułowia przeciw grawitacji jest bardzo ograniczona."]
        ]],
        ["dcd", "Rozwojowe Zaburzenie Koordynacji / Dyspraksja (DCD)", "ICD-11: 6A04", true, [
            ["dcd_lekkie", "Postać łagodna",
             "Zaburzenia planowania motorycznego (praksji) wynikające z niedostatecznej integracji bodźców dotykowych i proprioceptywnych.",
             "Trudności dotyczą głównie tempa i precyzji ruchu (pisanie, zapinanie guzików, gry z piłką); samoobsługa jest zachowana, choć zajmuje więcej czasu."],
            ["dcd_ciezkie", "Postać głęboka",
             "Głęboka dyspraksja. Całkowite zaburzenie integracji obustronnej, trudności z przekraczaniem linii środka ciała oraz poważne wady percepcji przestrzennej.",
             "Zaburzenia koordynacji wyraźnie utrudniają samoobsługę, naukę szkolną i zabawę; dziecko potrzebuje stałego wsparcia i przystosowania otoczenia."]
        ]],
        ["odd", "Zaburzenia Opozycyjno-Buntownicze (ODD)", "ICD-11: 6C91", true, [
            ["odd_wspol", "Reakcja na przebodźcowanie (Wtórne ODD)",
             "Bunt i agresja nie są cechą charakteru, lecz mechanizmem obronnym (ucieczka/walka) przed biologicznym przeciążeniem sensorycznym.",
             "Zachowania opozycyjne nasilają się w hałaśliwym, nieprzewidywalnym otoczeniu i słabną, gdy bodźców jest mniej, a dzień ma stały rytm."]
        ]],
        ["adhd", "Zespół ADHD / Hiperkinetyczny", "ICD-11: 6A05", false, []],
        ["down", "Zespół Downa", "ICD-10: Q90", false, []],
        ["fased", "Spektrum Płodowych Zaburzeń Alkoholowych (FAS/FASD)", "ICD-11: 5C44", false, []],
        ["wczesniactwo", "Skrajne wcześniactwo", "ICD-10: P07.2", false, []]
    ]
}
