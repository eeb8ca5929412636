import QtQuick
import QtTest
import Korvena
import KorvenaTest
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: host
        Item {
            property FormState form: FormState {}
            anchors.fill: parent
        }
    }
    Component {
        id: fieldComponent
        SpeechTextFormField { key: "pregnancy"; label: "Przebieg ciąży"; fieldKey: "ciąża" }
    }
    Component {
        id: sheetComponent
        SttSimulationSheet {}
    }

    TestCase {
        name: "Dictation"
        when: windowShown

        readonly property string fallback: "Wprowadzony tekst dla pola: Uwagi terapeuty. Formularz diagnostyczny działa prawidłowo."
        property var results: []

        function initTestCase() { SttSimulator.timeScale = 0.1 }
        function cleanupTestCase() { SttSimulator.timeScale = 1 }
        function init() { results = [] }
        function cleanup() {
            if (SttSimulator.activeSheet)
                SttSimulator.activeSheet.close()
            tryCompare(SttSimulator, "activeSheet", null)
        }
        function collect(text) { results.push(text) }
        function named(item, name) { return Utils.findByName(item, name) }

        function openSheet(fieldKey, label) {
            const sheet = SttSimulator.showSttDialog(fieldKey, label, collect, root)
            verify(sheet)
            tryCompare(sheet, "opened", true)
            return sheet
        }

        function test_sample_table_and_fallback_data() {
            return [
                { tag: "pregnancy sample", key: "ciąża", contains: "24. tygodnia" },
                { tag: "adoption sample", key: "wiek_adopcji", contains: "18 miesięcy" },
                { tag: "reflex sample", key: "odruchy_obserwacje", contains: "Moro" },
                { tag: "sensory sample", key: "profil_sensoryczny", contains: "nadwrażliwość słuchowa" },
                { tag: "unknown key", key: "nieznane_pole", contains: "Wprowadzony tekst dla pola: Uwagi terapeuty." },
            ]
        }
        function test_sample_table_and_fallback(data) {
            verify(SttSimulator.sampleText(data.key, "Uwagi terapeuty").indexOf(data.contains) >= 0)
        }

        function test_fallback_typed_word_by_word_then_handed_over() {
            const sheet = openSheet("nieznane_pole", "Uwagi terapeuty")
            compare(named(sheet.contentItem, "sttFieldLabel").text, "Pole: Uwagi terapeuty")
            compare(sheet.status, "Nasłuchiwanie głosu...")
            compare(named(sheet.contentItem, "sttTranscript").text, "Zacznij mówić...")
            verify(named(sheet.contentItem, "sttLevelMeter").visible)
            const seen = []
            sheet.transcriptChanged.connect(function() { seen.push(sheet.transcript) })
            tryCompare(sheet, "status", "Rozpoznawanie mowy...", 2000)
            tryCompare(sheet, "status", "Ukończono rozpoznawanie", 5000)
            const words = fallback.split(" ")
            compare(seen, words.map(function(w, i) { return words.slice(0, i + 1).join(" ") }))
            verify(named(sheet.contentItem, "sttDoneIcon").visible)
            verify(!named(sheet.contentItem, "sttLevelMeter").visible)
            tryCompare(results, "length", 1, 2000)
            compare(results[0], fallback)
            tryCompare(SttSimulator, "activeSheet", null)
            wait(200)
            compare(results.length, 1)
        }

        function test_cancel_while_words_appear_gives_nothing() {
            const sheet = openSheet("ciąża", "Przebieg ciąży")
            tryVerify(function() { return sheet.transcript.length > 0 }, 2000)
            mouseClick(named(sheet.contentItem, "sttCancel"))
            tryCompare(SttSimulator, "activeSheet", null)
            wait(800)
            compare(results.length, 0)
        }

        function test_cancel_while_listening_gives_nothing() {
            openSheet("ciąża", "Przebieg ciąży")
            mouseClick(named(SttSimulator.activeSheet.contentItem, "sttCancel"))
            tryCompare(SttSimulator, "activeSheet", null)
            wait(800)
            compare(results.length, 0)
        }

        function test_closing_in_the_done_pause_gives_nothing() {
            SttSimulator.timeScale = 0.5
            const sheet = openSheet("nieznane_pole", "A")
            SttSimulator.timeScale = 0.1
            tryCompare(sheet, "done", true, 10000)
            sheet.close()                       // dismissing the sheet, as a tap outside does
            tryCompare(SttSimulator, "activeSheet", null)
            wait(600)
            compare(results.length, 0)
        }

        function test_double_space_gives_an_empty_word() {
            compare(SttSimulator.words("a  b"), ["a", "", "b"])
            const sheet = createTemporaryObject(sheetComponent, root,
                                                { targetText: "Jeden  dwa", onResult: collect })
            const seen = []
            sheet.transcriptChanged.connect(function() { seen.push(sheet.transcript) })
            sheet.open()
            tryCompare(results, "length", 1, 3000)
            compare(seen, ["Jeden", "Jeden ", "Jeden  dwa"])
            compare(results[0], "Jeden  dwa")
        }

        function test_transcript_keeps_its_end_in_view() {
            const longText = Array(120).fill("słowo").join(" ")
            const sheet = createTemporaryObject(sheetComponent, root, { targetText: longText })
            sheet.open()
            const view = named(sheet.contentItem, "sttTranscriptView")
            tryVerify(function() { return view.contentHeight > view.height + 20 }, 10000)
            compare(view.contentY, view.contentHeight - view.height)
            sheet.close()
        }

        function test_microphone_replaces_the_field_text() {
            const h = createTemporaryObject(host, root)
            const field = fieldComponent.createObject(h)
            h.form.setValue("pregnancy", "tekst sprzed dyktowania")
            mouseClick(named(field, "micButton"))
            const sheet = SttSimulator.activeSheet
            verify(sheet)
            compare(sheet.label, "Przebieg ciąży")
            compare(sheet.fieldKey, "ciąża")
            tryCompare(SttSimulator, "activeSheet", null, 10000)
            compare(h.form.value("pregnancy"), SttSimulator.sampleText("ciąża", ""))
        }

        function test_cancelled_dictation_leaves_the_field() {
            const h = createTemporaryObject(host, root)
            const field = fieldComponent.createObject(h)
            h.form.setValue("pregnancy", "bez zmian")
            mouseClick(named(field, "micButton"))
            const sheet = SttSimulator.activeSheet
            tryVerify(function() { return sheet.transcript.length > 0 }, 2000)
            mouseClick(named(sheet.contentItem, "sttCancel"))
            tryCompare(SttSimulator, "activeSheet", null)
            wait(800)
            compare(h.form.value("pregnancy"), "bez zmian")
        }
    }
}
