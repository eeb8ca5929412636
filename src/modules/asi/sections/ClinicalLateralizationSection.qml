import QtQuick
import Korvena
import "../../../widgets/FormLookup.js" as FormLookup

// Lateralisation: midline crossing and coordination, hand and eye dominance tests, bilateral
// integration grade and the summary of the profile.
DiagnosticCard {
    id: section
    objectName: "clinicalLateralizationSection"

    // The page's form, found through the ancestors unless handed in.
    property FormState form: FormLookup.formOf(section)

    readonly property var sideOptions: [
        ["P - Wyraźna dominacja PRAWEJ strony", "P"],
        ["L - Wyraźna dominacja LEWEJ strony", "L"],
        ["Ambi / Obustronnie (Brak ustalonej dominacji / Dwuręczność)", "Obie"]
    ]
    readonly property var bilateralOptions: [
        ["0 - Norma: płynne przekraczanie linii, idealna asysta oburęczna", "0"],
        ["1 - Sporadyczne unikanie: woli przełożyć zabawkę do drugiej ręki", "1"],
        ["2 - Wyraźne braki: ręka niedominująca nie asystuje poprawnie w zadaniach", "2"],
        ["3 - Całkowite unikanie przekraczania osi: podczas rysowania obraca tułów", "3"],
        ["4 - Całkowita asymetria funkcjonalna: używa tylko jednej połowy ciała", "4"]
    ]

    component GroupHeading: Text {
        width: parent ? parent.width : implicitWidth
        wrapMode: Text.Wrap
        font.pixelSize: Theme.titleMedium.pixelSize
        font.weight: Font.Bold
        color: Theme.secondary
    }
    component Divider: Item {
        width: parent ? parent.width : implicitWidth
        height: 40
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: Theme.outlineVariant
        }
    }
    component SideChoice: ChoiceField {
        radius: 12
        spaceBelow: 0
    }
    component LateralityTest: TestHeading {
        topPadding: 16
        bottomPadding: 8
    }

    title: "OBSERWACJA KLINICZNA: LATERALIZACJA (PREFERENCJA OKO / RĘKA)"
    iconName: "alt_route"

    Column {
        width: parent.width
        spacing: 24

        ExpandableInstruction {
            objectName: "methodPanel"
            title: "📋 Metodyka Badania — Lateralizacja Czynnościowa"
            contentComponent: Component { CompendiumLateralizationWidget {} }
        }

        Column {
            width: parent.width
            spacing: 12
            GroupHeading { text: "PRZEKRACZANIE LINII ŚRODKA I OBUSTRONNA KOORDYNACJA" }
            ChoiceField {
                key: "diadochokinesis"
                label: "Diadochokineza (naprzemienne ruchy)"
                iconName: "sync"
                radius: 12
                spaceBelow: 0
                options: [
                    ["Płynna i symetryczna", "Płynna"],
                    ["Asymetryczna / Niezgrabna", "Asymetryczna"],
                    ["Przerywana / Niemożność wykonania", "Przerywana"]
                ]
            }
            ChoiceField {
                key: "midlineCrossing"
                label: "Przekraczanie linii środka ciała"
                iconName: "swap_horiz"
                radius: 12
                spaceBelow: 0
                options: [
                    ["Przekracza płynnie", "Przekracza płynnie"],
                    ["Unika (przekłada do drugiej ręki, obraca tułów)", "Unika"]
                ]
            }
        }
    }

    Divider {}

    GroupHeading { text: "✍️ DOMINACJA RĘKI (MANUALNA)" }
    LateralityTest { text: "PRÓBA 1: Grafomotoryka (Pisanie / Rysowanie)" }
    SideChoice { key: "handWritingScale"; options: section.sideOptions; iconName: "edit_note" }
    LateralityTest { text: "PRÓBA 2: Dynamiczna koordynacja ruchowa (Rzut)" }
    SideChoice { key: "handThrowingScale"; options: section.sideOptions; iconName: "sports_baseball" }
    Divider {}

    GroupHeading { text: "👁️ DOMINACJA OKA (OKULARNA)" }
    LateralityTest { text: "PRÓBA 3: Test Kalejdoskopu" }
    SideChoice { key: "eyeKalejdoskopScale"; options: section.sideOptions; iconName: "biotech" }
    LateralityTest { text: "PRÓBA 4: Fiksacja jednooczna (Dziurka w kartce)" }
    SideChoice { key: "eyePaperHoleScale"; options: section.sideOptions; iconName: "visibility" }
    Divider {}

    Column {
        width: parent.width
        spacing: 24
        Column {
            width: parent.width
            GroupHeading { text: "🤝 INTEGRACJA OBUSTRONNA (BILATERALNA)" }
            LateralityTest { text: "PRÓBA 5: Przekraczanie linii środkowej i współpraca oburęczna" }
            ChoiceField {
                key: "bilateralIntegrationScale"
                iconName: "compare_arrows"
                hint: "Oceń współpracę obustronną..."
                radius: 12
                spaceBelow: 0
                options: section.bilateralOptions
            }
        }
        SpeechTextFormField {
            key: "lateralizationController"
            label: "Podsumowanie profilu lateralizacji i wnioski"
            hint: "np. Lateralizacja skrzyżowana (Oko Lewe, Ręka Prawa)..."
            fieldKey: "lateralizacja_obserwacje"
        }
    }
}
