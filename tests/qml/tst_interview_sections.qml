import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import KorvenaTest
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: formComponent
        FormState {}
    }
    Component {
        id: patientComponent
        Flickable {
            property alias section: section
            property alias form: section.form
            anchors.fill: parent
            contentHeight: section.height
            PatientDataSection { id: section; width: 760 }
        }
    }
    Component {
        id: notesComponent
        Item {
            property alias section: section
            property alias controller: controller
            anchors.fill: parent
            SummaryController { id: controller }
            TherapistNotesSection { id: section; width: 760; notebook: controller }
        }
    }
    Component {
        id: psychoComponent
        Item {
            property alias section: section
            anchors.fill: parent
            ClinicalPsychosexualDevelopmentSection { id: section; width: 760 }
        }
    }

    TestCase {
        name: "InterviewSections"
        when: windowShown

        function find(item, name) { return Utils.findByName(item, name) }

        function makePatient() {
            const form = createTemporaryObject(formComponent, root)
            const holder = createTemporaryObject(patientComponent, root, { form: form })
            return { form: form, section: holder.section, holder: holder }
        }

        function choose(choice, index) {
            mouseClick(choice.combo)
            tryCompare(choice.combo.popup, "opened", true)
            mouseClick(choice.combo.popup.contentItem.itemAtIndex(index))
            tryCompare(choice.combo.popup, "visible", false)
        }

        function test_disability_banner_data() {
            return [
                { tag: "brak", index: 0, value: "brak", banner: false },
                { tag: "lekkie", index: 1, value: "lekkie", banner: false },
                { tag: "znaczne", index: 3, value: "znaczne", banner: false },
                { tag: "głębokie", index: 4, value: "głębokie", banner: true },
            ]
        }
        function test_disability_banner(data) {
            const p = makePatient()
            const banner = find(p.section, "contraindicationBanner")
            verify(!banner.visible, "no banner with no level")
            choose(find(p.section, "choice_disabilityLevel"), data.index)
            compare(p.form.values.disabilityLevel, data.value)
            compare(banner.visible, data.banner)
            // Another level takes the banner away again.
            if (data.banner) {
                choose(find(p.section, "choice_disabilityLevel"), 2)
                verify(!banner.visible)
            }
        }

        function test_visit_type_stores_code() {
            const p = makePatient()
            compare(p.form.values.visitType, "Diagnoza pierwszorazowa")
            choose(find(p.section, "choice_visitType"), 1)
            compare(p.form.values.visitType, "Wizyta kontrolna")
            compare(find(p.section, "choice_visitType").shownText, "Wizyta kontrolna (wznowienie)")
        }

        function test_adoption_age_field_keeps_text() {
            const p = makePatient()
            const field = find(p.section, "speech_adoptAge")
            verify(!field.visible)
            choose(find(p.section, "choice_adoptionStatus"), 1)
            compare(p.form.values.adoptionStatus, "tak")
            verify(field.visible)
            mouseClick(field.field.input)
            TestSupport.typeText(field.field.input, "3 lata")
            compare(p.form.values.adoptAge, "3 lata")
            choose(find(p.section, "choice_adoptionStatus"), 0)
            verify(!field.visible)
            compare(p.form.values.adoptAge, "3 lata")
            choose(find(p.section, "choice_adoptionStatus"), 1)
            verify(field.visible)
            compare(field.text, "3 lata")
        }

        function test_birth_date_box_and_picker() {
            const p = makePatient()
            compare(find(p.section, "birthDateText").text, "Wybierz datę...")
            const start = p.section.pickerStart()
            const expected = new Date(Date.now() - 2190 * 24 * 3600 * 1000)
            compare(start.getFullYear(), expected.getFullYear())
            compare(start.getMonth(), expected.getMonth())
            compare(start.getDate(), expected.getDate())

            mouseClick(find(p.section, "birthDateBox"))
            tryVerify(function() { return findPicker(p.section) && findPicker(p.section).opened })
            const dialog = findPicker(p.section)
            dialog.showMonth(2018, 2)
            waitForRendering(dialog.contentItem)
            mouseClick(find(dialog.contentItem, "pickerDay_5"))
            compare(dialog.selectedDate.getDate(), 5)
            dialog.accept()
            tryCompare(find(p.section, "birthDateText"), "text", "05-03-2018")
            verify(String(p.form.values.birthDate).startsWith("2018-03-05"))
            verify(p.form.values.age.length > 0)
            verify(/ lat, \d+ mc, \d+ dni$/.test(p.form.values.age), p.form.values.age)
            compare(find(p.section, "ageField").text, p.form.values.age)
            // Opening again starts at the stored date.
            compare(p.section.pickerStart().getFullYear(), 2018)
        }

        function findPicker(section) {
            for (let i = 0; i < section.body.data.length; ++i) {
                const o = section.body.data[i]
                if (o && o.objectName === "datePickerDialog")
                    return o
            }
            return null
        }

        function test_picker_limits_data() {
            const today = new Date()
            return [
                { tag: "31 Dec 1999", date: new Date(1999, 11, 31), ok: false },
                { tag: "1 Jan 2000", date: new Date(2000, 0, 1), ok: true },
                { tag: "today", date: new Date(today.getFullYear(), today.getMonth(), today.getDate()), ok: true },
                { tag: "tomorrow", date: new Date(today.getFullYear(), today.getMonth(), today.getDate() + 1), ok: false },
            ]
        }
        function test_picker_limits(data) {
            const p = makePatient()
            // Made on the first opening.
            compare(findPicker(p.section), null)
            p.section.openPicker()
            const dialog = findPicker(p.section)
            tryCompare(dialog, "opened", true)
            compare(dialog.isSelectable(data.date), data.ok)
            const before = dialog.selectedDate
            compare(dialog.choose(data.date.getFullYear(), data.date.getMonth(), data.date.getDate()), data.ok)
            // Navigation stops at the limits.
            dialog.showMonth(1990, 0)
            compare(dialog.shownYear, 2000)
            compare(dialog.shownMonth, 0)
            dialog.showMonth(new Date().getFullYear() + 3, 0)
            compare(dialog.shownYear * 12 + dialog.shownMonth, new Date().getFullYear() * 12 + new Date().getMonth())
            dialog.reject()
            compare(p.form.values.birthDate, null)
        }

        function test_code_chip_untick_stores_false() {
            const h = createTemporaryObject(notesComponent, root)
            const chip = find(h.section, "code_F82")
            verify(chip)
            // Bring the chips into the window.
            h.section.y = -chip.mapToItem(h.section, 0, 0).y + 100
            waitForRendering(h.section)
            mouseClick(chip)
            compare(h.controller.selectedDiagnosticCodes["F82"], true)
            mouseClick(chip)
            verify("F82" in h.controller.selectedDiagnosticCodes)
            compare(h.controller.selectedDiagnosticCodes["F82"], false)
            compare(Object.keys(h.controller.selectedDiagnosticCodes).length, 1)
        }

        function test_note_dictation_appends_on_new_line() {
            const h = createTemporaryObject(notesComponent, root)
            const note = find(h.section, "note_clinicalConclusions")
            note.takeDictation("Pierwsze")
            compare(h.controller.clinicalConclusions, "Pierwsze")
            note.takeDictation("Drugie")
            compare(h.controller.clinicalConclusions, "Pierwsze\nDrugie")
            compare(note.area.text, "Pierwsze\nDrugie")
            h.section.y = -note.mapToItem(h.section, 0, 0).y + 50
            waitForRendering(h.section)
            mouseClick(note.area)
            TestSupport.typeText(note.area, "ż")
            verify(h.controller.clinicalConclusions.indexOf("ż") >= 0)
        }

        function test_psychosexual_tile_starts_collapsed() {
            const h = createTemporaryObject(psychoComponent, root)
            const phases = find(h.section, "psychosexualPhases")
            verify(!phases.visible)
            mouseClick(find(h.section, "psychosexualTileHeader"))
            verify(phases.visible)
            verify(find(h.section, "info_oralPhaseController"))
        }
    }
}
