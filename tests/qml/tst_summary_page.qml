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
        id: viewComponent
        SummaryView { anchors.fill: parent }
    }

    TestCase {
        name: "SummaryPage"
        when: windowShown

        function find(item, name) { return Utils.findByName(item, name) }

        function make(json, existing) {
            const form = createTemporaryObject(formComponent, root)
            if (json)
                verify(form.loadJson(JSON.stringify(json)))
            const view = createTemporaryObject(viewComponent, root, { form: form, isExistingPatient: !!existing })
            return { form: form, view: view }
        }

        function test_empty_record_shows_headers_message_and_notebook() {
            const s = make(null)
            // Only the default visit type is shown in a new diagnosis.
            verify(find(s.view, "row_visitType").visible)
            for (const key of ["name", "age", "disabilityLevel", "atosController", "spineShape"])
                verify(!find(s.view, "row_" + key).visible, key)
            verify(find(s.view, "noHypothesesText").visible)
            verify(find(s.view, "therapistNotesSection"))
            compare(find(s.view, "saveButtonText").text, "Zapisz w Bazie")
        }

        function test_blank_value_hides_row_data() {
            return [
                { tag: "blanks", value: "   ", shown: false },
                { tag: "empty", value: "", shown: false },
                { tag: "text", value: "  spokojny ", shown: true },
            ]
        }
        function test_blank_value_hides_row(data) {
            const s = make(null)
            s.form.setValue("motorDev", data.value)
            compare(find(s.view, "row_motorDev").visible, data.shown)
            if (data.shown)
                compare(find(find(s.view, "row_motorDev"), "rowValue").text, data.value)
        }

        // The digest names the selected diseases as the documents do, never by their stored ids.
        function test_comorbidities_row_names_the_diseases() {
            const s = make({ selectedDiseases: { asd: true, odd: false, Epilepsja: true },
                             selectedLevels: { asd: "asd_2", odd: "odd_wspol" } })
            const row = find(s.view, "row_selectedDiseases")
            verify(row.visible)
            compare(find(row, "rowValue").text,
                    "Spektrum Autyzmu (ASD) — ICD-11: 6A02, Poziom: Stopień 2 (Wymagający znacznego wsparcia)\nEpilepsja")
            s.form.setMapEntry("selectedDiseases", "asd", false)
            s.form.setMapEntry("selectedDiseases", "Epilepsja", false)
            tryVerify(function() { return !row.visible })
        }

        function test_header_shows_age_as_stored() {
            const s = make({ name: "Zofia Żak", age: "7 lat, 3 mc, 12 dni" })
            compare(find(s.view, "summaryName").text, "Zofia Żak")
            const t = new Date()
            const pad = function(n) { return n < 10 ? "0" + n : "" + n }
            compare(find(s.view, "summaryAgeLine").text,
                    "Wiek: 7 lat, 3 mc, 12 dni  •  Data: " + pad(t.getDate()) + "." + pad(t.getMonth() + 1) + "." + t.getFullYear())
        }

        function test_risk_badge_data() {
            return [
                { tag: "low", tactile: "2", auditory: null, label: "MODEROWANE" },
                { tag: "moderate", tactile: "3", auditory: null, label: "MODEROWANE" },
                { tag: "high", tactile: "3", auditory: "3", label: "WYSOKIE PRAWDOPOD." },
            ]
        }
        function test_risk_badge(data) {
            const s = make(null)
            s.form.setValue("tactileDefensivenessScale", data.tactile)
            s.form.setValue("auditoryDefensivenessScale", data.auditory)
            tryVerify(function() { return find(s.view, "hypothesisCard") !== null })
            compare(find(s.view, "hypothesisName").text, "Zaburzenia Modulacji Sensorycznej (SMD / SPD)")
            compare(find(s.view, "riskBadge").text, data.label)
            verify(!find(s.view, "noHypothesesText").visible)
            verify(find(s.view, "symptomChip"))
        }

        function test_suggested_file_name_with_polish_letters() {
            const s = make({ name: "Łukasz Źdźbło" })
            compare(s.view.controller.suggestedFileName, "Diagnoza__ukasz__d_b_o.pdf")
            s.form.setValue("name", "")
            tryCompare(s.view.controller, "suggestedFileName", "Diagnoza_.pdf")
        }

        function test_stored_notebook_and_update_label() {
            const s = make({ id: 4, name: "Ala", clinicalConclusions: "Zapisane wnioski",
                            selectedDiagnosticCodes: { "F82": true, "G35": false } }, true)
            compare(find(s.view, "saveButtonText").text, "Aktualizuj Diagnozę")
            compare(find(find(s.view, "note_clinicalConclusions"), "noteArea").text, "Zapisane wnioski")
            verify(find(s.view, "code_F82").selected)
            verify(!find(s.view, "code_G35").selected)
            // Form changes leave the notebook alone.
            s.form.setValue("name", "Ala Kot")
            compare(s.view.controller.clinicalConclusions, "Zapisane wnioski")
        }

        function test_save_new_and_pdf_cancel() {
            TestSupport.resetDatabase()
            const s = make({ name: "Nowa" })
            let saved = 0
            s.view.saved.connect(function() { saved++ })
            mouseClick(find(s.view, "saveButton"))
            tryCompare(s.view.controller, "saving", false, 10000)
            compare(saved, 1)
            compare(Notifier.text, "Zapisano nową diagnozę w bazie!")
            compare(TestSupport.patients().length, 1)

            const before = Notifier.count
            s.view.controller.pobierzPdf()
            verify(!find(s.view, "pdfButton").enabled)
            tryVerify(function() { return s.view.saveDialog.visible }, 20000)
            s.view.saveDialog.reject()
            tryCompare(s.view.controller, "generatingPdf", false)
            verify(find(s.view, "pdfButton").enabled)
            compare(Notifier.count, before)
        }
    }
}
