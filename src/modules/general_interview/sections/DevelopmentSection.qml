pragma ComponentBehavior: Bound
import QtQuick
import Korvena
import "../../../widgets/FormLookup.js" as FormLookup

// Motor milestones, health and early behaviour.
DiagnosticCard {
    id: section
    objectName: "developmentSection"

    // The page's form, found through the ancestors unless handed in.
    property FormState form: FormLookup.formOf(section)

    readonly property var fields: [
        { label: "Dystrybucja napięcia mięśniowego (wzmożone / obniżone / w normie)", hint: "np. Wiotkość osiowa (hipotonia pnia), kompensacyjne napięcie obręczy...", fieldKey: "napiecie_miesniowe", key: "muscleTone",
          info: "Obniżone napięcie posturalne (hipotonia) redukuje dopływ bodźców proprioceptywnych do mózgu, zmuszając dziecko do ciągłego poszukiwania silnego docisku." },
        { label: "Asymetria ułożeniowa i funkcjonalna", hint: "np. Utrwalona asymetria ułożeniowa w niemowlęctwie, preferencja jednej strony...", fieldKey: "asymetria_rozwojowa", key: "asymmetry",
          info: "Przetrwała asymetria zaburza integrację prawej i lewej strony ciała oraz wpływa na nieprawidłowe mapowanie schematu ciała." },
        { label: "Interakcje społeczne, agresja i orientacja (zaczepianie, obijanie o ściany)", hint: "np. Agresja wobec rówieśników, celowe wpadanie na przedmioty i ściany, brak wyczucia granic przestrzennych...", fieldKey: "zachowania_spoleczne", key: "socialBehavior",
          info: "Celowe obijanie się o ściany i przedmioty oraz szorstkie traktowanie rówieśników to klasyczny objaw podwrażliwości (hiporeaktywności) układu proprioceptywnego – dziecko szuka silnego oporu mechanicznego, by poczuć własne ciało." },
        { label: "Stymulacja oralna (potrzeba gryzienia ubrań, przedmiotów, ciała, wyciszanie)", hint: "np. Gryzie kołnierzyki, kredki. Po ugryzieniu twardego przedmiotu staje się widocznie spokojniejsze i skupione...", fieldKey: "stymulacja_oralna", key: "oralProprioception",
          info: "Szczęka posiada najwyższą gęstość receptorów proprioceptywnych. Gryzienie i żucie twardych obiektów działa jak biologiczny hamulec układu nerwowego – silny docisk w tym obszarze natychmiastowo wycisza i reguluje przebodźcowane dziecko." },
        { label: "Zachowania autoagresywne (uderzanie głową o ścianę, samookaleczanie)", hint: "np. Uderza głową o poduszkę lub ścianę w momentach frustracji lub przed zaśnięciem...", fieldKey: "autoagresja", key: "autoaggression",
          info: "Uderzanie głową o twarde powierzchnie dostarcza ekstremalnych bodźców przedsionkowych i proprioceptywnych. Może to być próba samoregulacji lub wynik silnej podwrażliwości układu dotykowego/przedsionkowego, gdzie ból jest rejestrowany ze znacznym opóźnieniem." },
        { label: "Rozwój mowy i komunikacji", hint: "np. Opóźniony rozwój mowy, pierwsze słowa ok 20 msc, trudności artykulacyjne...", fieldKey: "mowa", key: "speechDev",
          info: "Zaburzenia praksji oralnej i słuchu fonematycznego są ściśle powiązane z nadwrażliwością dotykową w obrębie jamy ustnej (orofacjalnej)." },
        { label: "Wczesne wskaźniki behawioralne (płacz, sen, kolki, samoregulacja)", hint: "np. Dziecko HNB (High Need Baby), trudności z zasypianiem, krzyk przy zabiegach...", fieldKey: "zachowanie_początek", key: "earlyBehavior",
          info: "Trudności z wyciszeniem, zaburzenia snu i nadmierny płacz w niemowlęctwie to wczesne manifestacje zaburzeń modulacji i niedojrzałości układu nerwowego." },
        { label: "Alergie, AZS, nadwrażliwość skórna i pokarmowa", hint: "np. Skaza białkowa, ostre Atopowe Zapalenie Skóry, świąd, selektywność pokarmowa...", fieldKey: "alergie", key: "allergies",
          info: "Zmiany zapalne skóry (np. AZS) stale drażnią nocyceptory i receptory dotyku, drastycznie obniżając próg tolerancji na bodźce dotykowe (obronność dotykowa)." },
        { label: "Farmakoterapia stała, przyjmowane leki, hospitalizacje, infekcje uszu / drenaż", hint: "np. Przyjmuje leki przeciwpsychotyczne / nootropowe / przeciwpadaczkowe, nawracające zapalenia uszu...", fieldKey: "leki_uszy", key: "medsEars",
          info: "Substancje czynne leków mogą bezpośrednio tonizować lub pobudzać układ nerwowy, modyfikując próg rejestracji bodźców sensorycznych. Przewlekłe stany zapalne ucha środkowego fałszują sygnały przedsionkowe." }
    ]
    readonly property var crawlingOptions: ["Obecne", "Pominięte"]
    readonly property var earInfectionOptions: [
        { label: "1 - Nigdy", value: "1" },
        { label: "2 - Rzadko", value: "2" },
        { label: "3 - Czasami", value: "3" },
        { label: "4 - Często", value: "4" },
        { label: "5 - Bardzo często / Zawsze", value: "5" }
    ]

    title: "ROZWÓJ RUCHOWY, ZDROWIE I BEHAWIOR PEDAGOGICZNY"
    iconName: "child_care"

    InfoTextField {
        key: "motorDev"
        label: "Rozwój ruchowy (kamienie milowe: siadanie, raczkowanie, chód)"
        hint: "np. Siadanie w 8. msc, brak czworakowania, chód w 14. msc..."
        fieldKey: "rozwój_ruchowy"
        info: "Pominięcie fazy raczkowania negatywnie wpływa na lateralizację, integrację obustronną oraz rozwój spoidła wielkiego mózgu."
    }
    TestHeading {
        text: "Kamienie Milowe (Miesiąc Życia)"
        topPadding: Theme.spacingM
        bottomPadding: Theme.spacingS
        color: Theme.onSurface
    }
    Row {
        id: milestones
        width: parent.width
        spacing: Theme.spacingS
        bottomPadding: Theme.spacingM
        readonly property real cell: (width - 2 * spacing) / 3
        NumberField { width: milestones.cell; key: "milestoneHeadControl"; label: "Kontrola głowy" }
        NumberField { width: milestones.cell; key: "milestoneSitting"; label: "Siadanie" }
        NumberField { width: milestones.cell; key: "milestoneWalking"; label: "Chodzenie" }
    }
    ChoiceField {
        key: "milestoneCrawling"
        label: "Czworakowanie (Raczkowanie)"
        iconName: "directions_walk"
        options: section.crawlingOptions
        spaceBelow: Theme.spacingXL
    }

    Repeater {
        model: section.fields
        delegate: Column {
            id: field
            required property var modelData
            required property int index
            width: parent ? parent.width : 0
            // The last field is followed by the ear infections choice, 12 below.
            bottomPadding: index < section.fields.length - 1 ? Theme.spacingXS : Theme.spacingM
            InfoTextField {
                key: field.modelData.key
                label: field.modelData.label
                hint: field.modelData.hint
                fieldKey: field.modelData.fieldKey
                info: field.modelData.info
            }
        }
    }

    ChoiceField {
        key: "earInfectionsFreq"
        label: "Częstotliwość infekcji uszu"
        iconName: "hearing"
        options: section.earInfectionOptions
        spaceBelow: Theme.spacingM
    }
    SpeechTextFormField {
        key: "injuryHistory"
        label: "Historia urazów i operacji"
        hint: "np. złamania, zabiegi w znieczuleniu ogólnym..."
        fieldKey: "urazy_operacje"
    }
}
