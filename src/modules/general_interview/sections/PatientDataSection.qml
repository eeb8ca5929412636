import QtQuick
import QtQuick.Controls
import Korvena
import "../../../widgets/FormLookup.js" as FormLookup
import "../../../widgets/Tint.js" as Tint

// Who the child is: visit type, name, birth date and age, intellectual disability, adoption.
DiagnosticCard {
    id: section
    objectName: "patientDataSection"

    // The page's form, found through the ancestors unless handed in.
    property FormState form: FormLookup.formOf(section)

    readonly property var visitTypes: [
        { label: "Diagnoza pierwszorazowa", value: "Diagnoza pierwszorazowa" },
        { label: "Wizyta kontrolna (wznowienie)", value: "Wizyta kontrolna" }
    ]
    readonly property var disabilityLevels: [
        { label: "Norma intelektualna (brak)", value: "brak" },
        { label: "Stopień lekki", value: "lekkie" },
        { label: "Stopień umiarkowany", value: "umiarkowane" },
        { label: "Stopień znaczny", value: "znaczne" },
        { label: "Stopień głęboki", value: "głębokie" }
    ]
    readonly property var adoptionOptions: [
        { label: "Nie", value: "nie" },
        { label: "Tak (Dziecko adoptowane)", value: "tak" },
        { label: "Brak danych o pochodzeniu dziecka", value: "brak_danych" }
    ]

    readonly property var values: form ? form.values : ({})
    readonly property string birthDateText: values.birthDate ? String(values.birthDate) : ""
    readonly property bool showsBanner: values.disabilityLevel === "głębokie"
    readonly property bool showsAdoptionAge: values.adoptionStatus === "tak"

    // The stored date text ("2018-03-05T00:00:00.000") as a local date.
    function birthDate() {
        const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(birthDateText)
        return m ? new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3])) : null
    }
    function shownBirthDate() {
        const m = /^(\d{4})-(\d{2})-(\d{2})/.exec(birthDateText)
        return m ? m[3] + "-" + m[2] + "-" + m[1] : "Wybierz datę..."
    }
    // Without a birth date the picker starts six years back.
    function pickerStart() {
        return birthDate() || new Date(Date.now() - 2190 * 24 * 3600 * 1000)
    }
    // Made on the first opening: the month grid costs more than the rest of the section, and most
    // visits of the page never open it.
    property DatePickerDialog picker: null
    function openPicker() {
        if (!picker) {
            picker = pickerComponent.createObject(section.body)
            // Among the body's objects, where a declared one would be.
            section.body.data.push(picker)
        }
        picker.initialDate = pickerStart()
        picker.minimumDate = new Date(2000, 0, 1)
        picker.maximumDate = new Date()
        picker.open()
    }

    title: "DANE PACJENTA"
    iconName: "person"

    ChoiceField {
        key: "visitType"
        label: "Typ wizyty"
        iconName: "badge"
        radius: 16
        options: section.visitTypes
        spaceBelow: Theme.spacingXL
    }

    // The name, the birth date and the age, 20 apart and 20 above the next choice.
    Column {
        width: parent.width
        spacing: Theme.spacingXL
        bottomPadding: Theme.spacingXL

        OutlinedTextField {
            objectName: "nameField"
            width: parent.width
            label: "Imię i nazwisko dziecka"
            hint: "np. Jan Kowalski"
            iconName: "person"
            radius: 16
            text: section.values.name !== undefined && section.values.name !== null ? section.values.name : ""
            onEdited: function(text) { if (section.form) section.form.setValue("name", text) }
        }

        // The birth date: a tappable box, not a text field.
        Rectangle {
            id: dateBox
            objectName: "birthDateBox"
            width: parent.width
            height: 56
            radius: 16
            color: "transparent"
            border.width: 1
            border.color: Tint.alpha(Theme.outlineVariant, 0.7)
            Icon {
                id: calendarIcon
                x: 14
                anchors.verticalCenter: parent.verticalCenter
                name: "calendar_today"
                size: 22
                color: Theme.onSurfaceVariant
            }
            Text {
                x: calendarIcon.x + calendarIcon.width + 12
                y: 6
                text: "Data urodzenia dziecka"
                font.pixelSize: Theme.labelMedium.pixelSize
                font.bold: true
                color: Theme.primary
            }
            Text {
                objectName: "birthDateText"
                x: calendarIcon.x + calendarIcon.width + 12
                y: 26
                text: section.shownBirthDate()
                font: Theme.bodyMedium
                color: section.birthDateText.length > 0 ? Theme.onSurface : Tint.alpha(Theme.onSurfaceVariant, 0.7)
            }
            TapHandler { onTapped: section.openPicker() }
            activeFocusOnTab: true
            Keys.onSpacePressed: section.openPicker()
            Keys.onReturnPressed: section.openPicker()
            Keys.onEnterPressed: section.openPicker()
            Accessible.role: Accessible.Button
            Accessible.name: "Data urodzenia dziecka"
            Accessible.description: section.shownBirthDate()
            Accessible.onPressAction: section.openPicker()
            FocusRing { radius: 18; outset: 2 }
        }

        OutlinedTextField {
            id: ageField
            objectName: "ageField"
            width: parent.width
            label: "Dokładny wiek w chwili zgłoszenia (rok, miesiąc, dzień)"
            iconName: "cake"
            radius: 16
            fillColor: Tint.alpha(Theme.surfaceContainerHighest, 0.3)
            text: section.values.age !== undefined && section.values.age !== null ? section.values.age : ""
            input.readOnly: true
            input.font.bold: true
            input.color: Theme.primary
        }
    }

    ChoiceField {
        key: "disabilityLevel"
        label: "Stopień niepełnosprawności intelektualnej"
        iconName: "psychology"
        radius: 16
        options: section.disabilityLevels
        spaceBelow: section.showsBanner ? Theme.spacingL : 0
    }
    WarningMessage {
        objectName: "contraindicationBanner"
        visible: section.showsBanner
        text: "⚠️ Przeciwwskazanie do standardowej terapii SI ze względu na głębokie deficyty poznawcze i brak intencjonalnej współpracy."
    }

    Item {
        width: parent.width
        height: Theme.spacingXXL + 1 + Theme.spacingM
        Rectangle { y: Theme.spacingXXL; width: parent.width; height: 1; color: Theme.outlineVariant }
    }

    ChoiceField {
        key: "adoptionStatus"
        label: "Czy dziecko pochodzi z adopcji?"
        iconName: "family_restroom"
        radius: 16
        options: section.adoptionOptions
        spaceBelow: section.showsAdoptionAge ? Theme.spacingL : 0
    }
    // Hidden, not destroyed: the typed age stays in the form either way.
    SpeechTextFormField {
        visible: section.showsAdoptionAge
        key: "adoptAge"
        label: "W jakim wieku nastąpiła adopcja?"
        hint: "np. 14 miesięcy / 3 lata"
        fieldKey: "wiek_adopcji"
    }

    Component {
        id: pickerComponent
        DatePickerDialog {
            onPicked: function(date) { if (section.form) section.form.setValue("birthDate", date) }
        }
    }
}
