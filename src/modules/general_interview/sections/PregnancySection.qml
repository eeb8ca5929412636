pragma ComponentBehavior: Bound
import QtQuick
import Korvena
import "../../../widgets/FormLookup.js" as FormLookup

// Pregnancy and birth: five fields with their clinical notes, the kind of delivery, Apgar and week.
DiagnosticCard {
    id: section
    objectName: "pregnancySection"

    // The page's form, found through the ancestors unless handed in.
    property FormState form: FormLookup.formOf(section)

    readonly property var fields: [
        { label: "Przebieg ciąży (powikłania, infekcje, leki)", hint: "np. Ciąża zagrożona, przyjmowane leki podtrzymujące...", fieldKey: "ciąża", key: "pregnancy",
          info: "Infekcje i powikłania mogą zaburzać wczesną neurogenezę i rozwój struktur podkorowych mózgu." },
        { label: "Aktywność fizyczna matki w ciąży i dobrostan płodu", hint: "np. Kobieta młoda, bardzo wysportowana, tkanki i płód silnie natlenione...", fieldKey: "aktywnosc_matki", key: "activity",
          info: "Wysoka aktywność fizyczna matki poprawia przepływy łożyskowe. Dziecko otrzymuje optymalną dawkę tlenu, co stymuluje prawidłowy rozwój układu przedsionkowego poprzez ruchy matki." },
        { label: "Przewlekły stres matki / Sytuacja rodzinna", hint: "np. Silny stres emocjonalny z powodu sytuacji losowej w II trymestrze...", fieldKey: "stres_matki", key: "stress",
          info: "Długotrwały wyrzut kortyzolu (hormonu stresu) u matki uszkadza barierę łożyskową, wpływając na nadreaktywność osi HPA u dziecka. Skutkuje to późniejszą obronnością sensoryczną i stanami lękowymi." },
        { label: "Używki w trakcie ciąży", hint: "np. Neguje stosowanie tytoniu i alkoholu...", fieldKey: "używki", key: "substances",
          info: "Substancje toksyczne destabilizują neuroprzekaźniki, bezpośrednio wywołując dysfunkcje modulacji sensorycznej (np. FASD)." },
        { label: "Przebieg porodu (tydzień, rodzaj, punkty Apgar)", hint: "np. Poród o czasie, siłami natury, 10 pkt Apgar...", fieldKey: "poród", key: "delivery",
          info: "Cesarskie cięcie pozbawia dziecko uścisku kanału rodnego (brak silnego bodźca proprioceptywnego na start), co często skutkuje nadwrażliwością dotykową." }
    ]
    readonly property var birthTypes: [
        { label: "Siłami natury", value: "Siłami natury" },
        { label: "Cięcie cesarskie", value: "Cięcie cesarskie" },
        { label: "Zabiegowy (Próżnociąg / Kleszcze)", value: "Próżnociąg / Kleszcze" }
    ]

    title: "WYWIAD OKOŁOPORODOWY"
    iconName: "pregnant_woman"

    Repeater {
        model: section.fields
        delegate: Column {
            id: field
            required property var modelData
            width: parent ? parent.width : 0
            bottomPadding: Theme.spacingXS
            InfoTextField {
                key: field.modelData.key
                label: field.modelData.label
                hint: field.modelData.hint
                fieldKey: field.modelData.fieldKey
                info: field.modelData.info
            }
        }
    }

    TestHeading {
        text: "Rodzaj porodu"
        topPadding: 0
        bottomPadding: Theme.spacingS
        color: Theme.onSurface
    }
    ChoiceField {
        key: "birthType"
        iconName: "child_friendly"
        radius: 12
        options: section.birthTypes
        spaceBelow: Theme.spacingXL
    }

    Row {
        width: parent.width
        spacing: Theme.spacingL
        NumberField {
            width: (parent.width - parent.spacing) / 2
            key: "apgarScore"
            label: "Punkty Apgar (1-10)"
            iconName: "favorite"
        }
        NumberField {
            width: (parent.width - parent.spacing) / 2
            key: "prematurityWeeks"
            label: "Tydzień urodzenia"
            iconName: "calendar_today"
        }
    }
}
