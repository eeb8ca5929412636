import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 700

    Component {
        id: formComponent
        FormState {}
    }
    Component {
        id: speechComponent
        ClinicalSpeechTherapySection { width: 760 }
    }
    Component {
        id: cognitiveComponent
        ClinicalCognitiveSection { width: 760 }
    }
    Component {
        id: biomedicalComponent
        ClinicalBiomedicalSection { width: 760 }
    }
    Component {
        id: summaryComponent
        SummaryView { anchors.fill: parent }
    }
    Component {
        id: stackComponent
        StackView { anchors.fill: parent }
    }

    TestCase {
        name: "SpeechCognitiveBiomedicalSections"
        when: windowShown

        readonly property var sections: ({
            speech: speechComponent, cognitive: cognitiveComponent, biomedical: biomedicalComponent
        })

        function initTestCase() { SttSimulator.timeScale = 0.1 }
        function cleanupTestCase() { SttSimulator.timeScale = 1 }
        function cleanup() {
            if (SttSimulator.activeSheet)
                SttSimulator.activeSheet.close()
            tryCompare(SttSimulator, "activeSheet", null)
        }

        function find(item, name) { return Utils.findByName(item, name) }

        function make(section) {
            const form = createTemporaryObject(formComponent, root)
            const item = createTemporaryObject(sections[section], root, { x: 20, y: 10, form: form })
            verify(item)
            waitForRendering(item)
            return { form: form, section: item }
        }

        function choose(choice, index) {
            mouseClick(choice.combo)
            tryCompare(choice.combo.popup, "opened", true)
            mouseClick(choice.combo.popup.contentItem.itemAtIndex(index))
            tryCompare(choice.combo.popup, "visible", false)
        }

        function test_choice_stores_code_shown_in_summary_data() {
            return [
                { tag: "articulation", section: "speech", key: "articulationApparatus", index: 1,
                  label: "Skrócone wędzidełko / wady zgryzu", value: "Skrócone wędzidełko" },
                { tag: "vocabulary lightly delayed", section: "speech", key: "vocabularyLevel", index: 1,
                  label: "Lekko opóźniony (proste zdania)", value: "Opóźniony (lekko)" },
                { tag: "pragmatics", section: "speech", key: "languagePragmatics", index: 2,
                  label: "Brak rozumienia przenośni / żartów", value: "Dosłowność" },
                { tag: "fluency", section: "speech", key: "stuttering", index: 1,
                  label: "Niepłynność fizjologiczna (rozwojowa)", value: "Niepłynność fizjologiczna" },
                { tag: "memory", section: "cognitive", key: "memoryLevel", index: 1,
                  label: "Zaburzenia pamięci roboczej (zapomina instrukcje)", value: "Zaburzenia pamięci roboczej" },
                { tag: "visual perception", section: "cognitive", key: "visualPerception", index: 1,
                  label: "Trudności z myleniem liter (p/b, d/g)", value: "Zaburzenia ukierunkowania" },
                { tag: "visual perception first item", section: "cognitive", key: "visualPerception", index: 0,
                  label: "Prawidłowa", value: "Prawidłowa" },
                { tag: "auditory perception first item", section: "cognitive", key: "auditoryPerception", index: 0,
                  label: "Prawidłowa (dzieli na sylaby/głoski)", value: "Prawidłowa" },
                { tag: "intellect keeps its plus", section: "cognitive", key: "intelligenceAssessment", index: 4,
                  label: "Niepełnosprawność st. umiarkowany lub głębszy", value: "Niepełnosprawność umiarkowana+" },
                { tag: "diet", section: "biomedical", key: "dietaryIssues", index: 3,
                  label: "Dieta eliminacyjna (np. bezglutenowa, 3xBez)", value: "Dieta specjalistyczna" },
                { tag: "sleep", section: "biomedical", key: "sleepQuality", index: 0,
                  label: "Zasypia łatwo, przesypia noc", value: "Dobry" },
                { tag: "immunity", section: "biomedical", key: "immunityAndInfections", index: 3,
                  label: "Podejrzenie PANDAS / PANS (infekcje paciorkowcowe)", value: "PANDAS / PANS" },
                { tag: "digestion", section: "biomedical", key: "gastrointestinalIssues", index: 2,
                  label: "Częste biegunki / luźne stolce", value: "Biegunki" },
            ]
        }
        function test_choice_stores_code_shown_in_summary(data) {
            const s = make(data.section)
            const choice = find(s.section, "choice_" + data.key)
            verify(choice)
            compare(find(choice, "choiceText").text, "")
            choose(choice, data.index)
            compare(s.form.values[data.key], data.value)
            compare(find(choice, "choiceText").text, data.label)
            // The summary shows the stored code, not the label.
            s.section.visible = false
            const summary = createTemporaryObject(summaryComponent, root, { form: s.form })
            const row = find(summary, "row_" + data.key)
            verify(row.visible)
            compare(find(row, "rowValue").text, data.value)
            compare(JSON.parse(s.form.serializeJson())[data.key], data.value)
        }

        function test_unchosen_dropdowns_show_empty_fields_data() {
            return [
                { tag: "speech", section: "speech",
                  keys: ["articulationApparatus", "vocabularyLevel", "languagePragmatics", "stuttering"] },
                { tag: "cognitive", section: "cognitive",
                  keys: ["memoryLevel", "visualPerception", "auditoryPerception", "intelligenceAssessment"] },
                { tag: "biomedical", section: "biomedical",
                  keys: ["dietaryIssues", "sleepQuality", "immunityAndInfections", "gastrointestinalIssues"] },
            ]
        }
        function test_unchosen_dropdowns_show_empty_fields(data) {
            const s = make(data.section)
            for (const key of data.keys) {
                const choice = find(s.section, "choice_" + key)
                verify(choice, key)
                compare(s.form.values[key], null, key)
                compare(choice.combo.currentIndex, -1, key)
                compare(find(choice, "choiceText").text, "", key)
                // Only the label shows, resting in the field.
                const label = find(choice, "choiceLabel")
                verify(label.visible && label.text.length > 0, key)
            }
        }

        function test_dictation_replaces_the_observation_data() {
            return [
                { tag: "speech", section: "speech", key: "speechObservationsController", fieldKey: "speech_obs",
                  label: "Obserwacje logopedyczne (wymowa głosek, oddech, połykanie)" },
                { tag: "cognitive", section: "cognitive", key: "cognitiveObservationsController",
                  fieldKey: "cognitive_obs", label: "Dodatkowe obserwacje poznawcze" },
                { tag: "biomedical", section: "biomedical", key: "biomedicalObservationsController",
                  fieldKey: "biomedical_obs",
                  label: "Obserwacje biomedyczne (suplementacja, nietypowe zachowania, PANS/PANDAS)" },
            ]
        }
        function test_dictation_replaces_the_observation(data) {
            const s = make(data.section)
            s.form.setValue(data.key, "tekst sprzed dyktowania")
            const field = find(s.section, "speech_" + data.key)
            compare(field.text, "tekst sprzed dyktowania")
            mouseClick(find(field, "micButton"))
            const sheet = SttSimulator.activeSheet
            verify(sheet)
            compare(sheet.fieldKey, data.fieldKey)
            compare(sheet.label, data.label)
            tryCompare(SttSimulator, "activeSheet", null, 10000)
            compare(s.form.value(data.key), SttSimulator.sampleText(data.fieldKey, data.label))
            compare(field.text, s.form.value(data.key))
        }

        function test_each_page_shows_its_section_data() {
            return [
                { tag: "5. Logopedia", page: 5, name: "clinicalSpeechTherapySection" },
                { tag: "6. Poznawcze", page: 6, name: "clinicalCognitiveSection" },
                { tag: "7. Biomedyczny", page: 7, name: "clinicalBiomedicalSection" },
            ]
        }
        function test_each_page_shows_its_section(data) {
            const stack = createTemporaryObject(stackComponent, root)
            const page = stack.push("qrc:/Korvena/pages/DiagnosticFormPage.qml", { currentPage: data.page },
                                    StackView.Immediate)
            const section = find(page.pageItem, data.name)
            verify(section)
            compare(section.form, page.form)
        }
    }
}
