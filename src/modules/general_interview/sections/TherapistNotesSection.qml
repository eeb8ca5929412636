pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Korvena
import "../../../widgets/Tint.js" as Tint

// The therapist's notebook on the summary page: four notes and the diagnostic codes. Holds
// nothing itself: the notes and codes belong to the summary's `notebook`.
DiagnosticCard {
    id: section
    objectName: "therapistNotesSection"

    property SummaryController notebook

    readonly property var notes: [
        { key: "clinicalConclusions", title: "Wnioski kliniczne", lines: 6, icon: "psychology", fieldKey: "clinical_conclusions",
          hint: "np. Dziecko wykazuje wzorzec dysfunkcji integracji przedsionkowo-proprioceptywnej z przetrwałymi odruchami pierwotnymi (ATOS 3/4, TOB 2/4). Obserwuje się obronność dotykową oraz trudności z planowaniem motorycznym..." },
        { key: "therapeuticGoals", title: "Cele terapeutyczne (krótko- i długoterminowe)", lines: 5, icon: "flag", fieldKey: "therapeutic_goals",
          hint: "np. Cel krótkoterminowy (3 mies.): wygaszenie przetrwałego odruchu ATOS przez ćwiczenia proprioceptywne. Cel długoterminowy (12 mies.): poprawa planowania motorycznego i tolerancji bodźców dotykowych..." },
        { key: "interventionPlan", title: "Plan interwencji terapeutycznej", lines: 6, icon: "medical_services", fieldKey: "intervention_plan",
          hint: "np. Sesje SI 2x/tydz. po 45 min. Protokół: huśtawka platforma (układ przedsionkowy), masaż proprioceptywny (tolerancja dotyku), terapia ręki (chwyt, manipulacja). Wsparcie sensoryczne w klasie (poduszka sensoryczna)..." },
        { key: "parentRecommendations", title: "Zalecenia dla rodziców / opiekunów", lines: 5, icon: "family_restroom", fieldKey: "parent_recommendations",
          hint: "np. Unikać etykietek „niegrzeczne dziecko” – zachowanie ma podłoże sensoryczne, a nie wychowawcze. Codziennie 10 minut na macie sensorycznej w domu. Poinformować szkołę o profilu sensorycznym dziecka. Wprowadzić dietę sensoryczną według załączonego szczegółowego planu..." }
    ]
    readonly property var codes: [
        ["F84.0", "F84.0 — Autyzm dziecięcy"],
        ["F84.1", "F84.1 — Autyzm atypowy"],
        ["F84.5", "F84.5 — Zespół Aspergera"],
        ["F90.0", "F90.0 — ADHD — zaburzenia aktywności i uwagi"],
        ["F80.1", "F80.1 — Dysfazja ekspresywna"],
        ["F80.2", "F80.2 — Dysfazja receptywna"],
        ["F81.0", "F81.0 — Dysleksja"],
        ["F81.2", "F81.2 — Dyskalkulia"],
        ["F82", "F82 — Specyficzne zaburzenia motoryczne (dyspraksja)"],
        ["F41.1", "F41.1 — Zaburzenie lękowe uogólnione"],
        ["F93.0", "F93.0 — Lęk separacyjny"],
        ["G35", "G35 — Stwardnienie rozsiane"],
        ["G80", "G80 — Porażenie mózgowe (MPD)"],
        ["Q90", "Q90 — Zespół Downa"],
        ["ICF_b152", "ICF b152 — Zaburzenia regulacji emocji"],
        ["ICF_b735", "ICF b735 — Zaburzenia napięcia mięśniowego"],
        ["ICF_d440", "ICF d440 — Trudności w motoryce małej"],
        ["ICF_d710", "ICF d710 — Trudności w interakcjach interpersonalnych"],
        ["SI_DEF", "SI — Dysfunkcja Integracji Sensorycznej"],
        ["SI_SPD", "SI — Zaburzenia Przetwarzania Sensorycznego (SPD)"]
    ]

    title: "PODSUMOWANIE KLINICZNE — NOTATNIK TERAPEUTY"
    iconName: "assignment"

    Rectangle {
        width: parent.width
        height: infoText.implicitHeight + 24
        radius: 12
        color: Tint.alpha(Theme.primary, 0.06)
        border.width: 1
        border.color: Tint.alpha(Theme.primary, 0.2)
        Icon { id: infoIcon; x: 12; y: 12; name: "info"; size: 18; height: 18; color: Theme.primary }
        Text {
            id: infoText
            x: infoIcon.x + infoIcon.width + 10
            y: 12
            width: parent.width - x - 12
            wrapMode: Text.Wrap
            lineHeight: 1.4
            text: "Ta strona to swobodny notatnik kliniczny. Możesz pisać lub dyktować głosowo. Treść zostanie dołączona do raportu PDF oraz bazy danych."
            font: Theme.bodySmall
            color: Theme.onSurface
        }
    }

    Column {
        width: parent.width
        topPadding: Theme.spacingXL
        Repeater {
            model: section.notes
            delegate: TherapistNoteField {
                required property var modelData
                notebook: section.notebook
                noteKey: modelData.key
                title: modelData.title
                hint: modelData.hint
                iconName: modelData.icon
                fieldKey: modelData.fieldKey
                lines: modelData.lines
            }
        }
    }

    Item {
        width: parent.width
        height: 32
        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: Theme.outlineVariant }
    }
    TestHeading {
        text: "Kody diagnostyczne (ICD-10 / ICF)"
        topPadding: 0
        bottomPadding: Theme.spacingXS
    }
    Text {
        text: "Zaznacz kody odpowiadające diagnozie (nieobowiązkowe)"
        bottomPadding: Theme.spacingM
        font: Theme.bodySmall
        color: Theme.onSurfaceVariant
    }

    Flow {
        width: parent.width
        spacing: Theme.spacingS
        bottomPadding: Theme.spacingL
        Repeater {
            model: section.codes
            delegate: Rectangle {
                id: chip
                required property var modelData
                readonly property string code: modelData[0]
                readonly property bool selected: section.notebook !== null
                                                 && section.notebook.selectedDiagnosticCodes[code] === true
                objectName: "code_" + code
                height: 32
                width: chipRow.implicitWidth + 24
                radius: 8
                color: selected ? Theme.primary : Tint.alpha(Theme.surfaceContainerHighest, 0.4)
                border.width: selected ? 0 : 1
                border.color: Theme.outlineVariant
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: Theme.spacingXS
                    Icon { visible: chip.selected; name: "check"; size: 16; color: "white"; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        text: chip.modelData[1]
                        anchors.verticalCenter: parent.verticalCenter
                        font: Theme.bodySmall
                        color: chip.selected ? "white" : Theme.onSurface
                    }
                }
                function toggle() {
                    if (section.notebook)
                        section.notebook.setCodeSelected(chip.code, !chip.selected)
                }
                TapHandler { onTapped: chip.toggle() }
                activeFocusOnTab: true
                Keys.onSpacePressed: chip.toggle()
                Keys.onReturnPressed: chip.toggle()
                Keys.onEnterPressed: chip.toggle()
                Accessible.role: Accessible.CheckBox
                Accessible.name: modelData[1]
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onToggleAction: chip.toggle()
                Accessible.onPressAction: chip.toggle()
                FocusRing { radius: 10 }
            }
        }
    }
}
