import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korvena
import "../../../widgets/FormLookup.js" as FormLookup

// The psychosexual phases, folded away until the therapist opens them.
DiagnosticCard {
    id: section
    objectName: "psychosexualSection"

    // The page's form, found through the ancestors unless handed in.
    property FormState form: FormLookup.formOf(section)
    property bool expanded: false

    readonly property var phases: [
        { label: "Faza Oralna (0 - 1 rok) - odżywianie, ssanie, ufność",
          hint: "np. przedłużone ssanie smoczka, nadmierne wkładanie przedmiotów do ust, trudności w karmieniu...",
          fieldKey: "oral_phase", key: "oralPhaseController",
          info: "Znaczenie: buduje podstawowe poczucie bezpieczeństwa i zaufania do świata oraz opiekuna.\nNieprawidłowości (Fiksacje): później obgryzanie paznokci i ołówków, objadanie się. Łatwo pomylić je z podwrażliwością proprioceptywną – fiksacja wiąże się z lękiem i potrzebą ukojenia, a nie z samym poszukiwaniem docisku w obrębie szczęki." },
        { label: "Faza Analna (1 - 3 lata) - trening czystości, kontrola, bunt",
          hint: "np. opóźniony trening czystości (odpieluchowanie), zaparcia nawykowe, nadmierna potrzeba kontroli otoczenia...",
          fieldKey: "anal_phase", key: "analPhaseController",
          info: "Znaczenie: kształtuje autonomię, poczucie sprawstwa i własnej woli.\nNieprawidłowości (Fiksacje): osobowość nadmiernie kontrolująca lub opozycyjna; wstrzymywanie stolca ze strachu przed utratą kontroli nad ciałem, a nie z powodu zaburzonej interocepcji." },
        { label: "Faza Falliczna (3 - 6 lat) - identyfikacja płciowa, masturbacja dziecięca",
          hint: "np. masturbacja dziecięca o charakterze samoregulacyjnym w stresie, nadmierna fiksacja na genitaliach...",
          fieldKey: "phallic_phase", key: "phallicPhaseController",
          info: "Znaczenie: rozwija zaczątki moralności i tożsamości, w tym identyfikację płciową.\nNieprawidłowości: masturbacja dziecięca w tym wieku bywa narzędziem samoregulacji – silny docisk obniża napięcie lękowe i poziom kortyzolu – i nie należy jej traktować jako zachowania seksualnego." },
        { label: "Faza Latencji (6 - 12 lat) - rozwój społeczny, sublimacja pędu",
          hint: "np. trudności w budowaniu relacji rówieśniczych, brak zaangażowania w hobby, izolacja...",
          fieldKey: "latency_phase", key: "latencyPhaseController",
          info: "Znaczenie: energia kieruje się ku nauce, zainteresowaniom i relacjom z rówieśnikami.\nNieprawidłowości: izolacja i poczucie niższości. Dzieci z dyspraksją często wycofują się z gier zespołowych z powodu niezgrabności ruchowej, a nie braku potrzeby kontaktu." },
        { label: "Faza Genitalna (od 12 lat) - dojrzewanie, tożsamość",
          hint: "np. trudności z akceptacją zmian w ciele podczas dojrzewania, poszukiwanie tożsamości...",
          fieldKey: "genital_phase", key: "genitalPhaseController",
          info: "Znaczenie: dojrzała tożsamość i zdolność do bliskich relacji.\nNieprawidłowości: lęk przed zmieniającym się ciałem, szczególnie u dzieci z nadwrażliwością dotykową i słabym schematem ciała, dla których zmiany w dojrzewaniu są trudne do zintegrowania." }
    ]

    title: "Rozwój Psychoseksualny i Osobowości"
    iconName: "psychology"

    // The tile header: tapping the title opens and closes the phases.
    Item {
        objectName: "psychosexualTileHeader"
        width: parent.width
        height: 48
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32
            text: "Rozwiń fazy psychorozwoju (oralna, analna, falliczna...)"
            wrapMode: Text.Wrap
            font.pixelSize: Theme.titleMedium.pixelSize
            font.bold: true
            color: Theme.primary
        }
        Icon {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            name: section.expanded ? "expand_less" : "expand_more"
            color: Theme.primary
        }
        TapHandler { onTapped: section.expanded = !section.expanded }
    }

    // Kept built while folded, so nothing depends on the tile's state.
    Column {
        objectName: "psychosexualPhases"
        width: parent.width
        visible: section.expanded
        spacing: Theme.spacingL
        topPadding: Theme.spacingS

        InstructionButton {
            objectName: "psychosexualInstructionButton"
            text: "Instrukcja - Fazy Psychorozwoju"
            compendium: Component { CompendiumPsychosexual {} }
        }

        Repeater {
            model: section.phases
            delegate: InfoTextField {
                required property var modelData
                key: modelData.key
                label: modelData.label
                hint: modelData.hint
                fieldKey: modelData.fieldKey
                info: modelData.info
            }
        }
    }
}
