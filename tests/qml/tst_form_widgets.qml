import QtQuick
import QtTest
import Korvena
import KorvenaTest
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 600
    property int contentBuilds: 0

    // Stands in for the form page: key-bound widgets find this form through their ancestors.
    Component {
        id: host
        Item {
            property FormState form: FormState {}
            width: 600
            height: 500
        }
    }
    Component {
        id: choiceComponent
        ChoiceField {
            key: "disabilityLevel"
            label: "Stopień niepełnosprawności"
            hint: "Wybierz stopień..."
            options: [
                { label: "Stopień lekki", value: "lekkie" },
                { label: "Stopień umiarkowany", value: "umiarkowane" },
                ["Stopień znaczny", "znaczne"]
            ]
        }
    }
    Component { id: speechComponent; SpeechTextFormField { key: "pregnancy"; label: "Przebieg ciąży"; fieldKey: "ciąża" } }
    Component { id: numberComponent; NumberField { key: "apgarScore"; label: "Apgar" } }
    Component { id: infoComponent; InfoTextField { key: "motorDev"; label: "Rozwój ruchowy"; info: "Kiedy dziecko siadało?" } }
    Component { id: interpretationComponent; ExamInterpretationBox { width: 400 } }
    Component { id: warningComponent; ExamWarningBox { width: 400 } }
    Component { id: stepComponent; ExamStep { width: 400 } }
    Component { id: canvasComponent; ExamDrawingCanvas { width: 300; canvasHeight: 200 } }
    Component { id: warningMessageComponent; WarningMessage { width: 300 } }
    Component { id: cardComponent; DiagnosticCard { width: 320; iconName: "accessibility_new" } }
    Component {
        id: expandableComponent
        ExpandableInstruction {
            width: 500
            title: "📋 Metodyka Badania — Odruch Moro"
            contentComponent: Component { Text { text: "Treść"; Component.onCompleted: root.contentBuilds++ } }
        }
    }

    TestCase {
        name: "FormWidgets"
        when: windowShown

        function hosted(component, props) {
            const h = createTemporaryObject(host, root)
            const w = component.createObject(h, props || {})
            return { host: h, form: h.form, widget: w }
        }

        function test_choice_stores_code_and_shows_label() {
            const t = hosted(choiceComponent)
            compare(t.widget.form, t.form)
            compare(t.widget.combo.displayText, "Wybierz stopień...")
            mouseClick(t.widget.combo)
            tryCompare(t.widget.combo.popup, "opened", true)
            mouseClick(t.widget.combo.popup.contentItem.itemAtIndex(1))
            compare(t.form.value("disabilityLevel"), "umiarkowane")
            compare(t.widget.combo.displayText, "Stopień umiarkowany")
            verify(t.form.dirty)
            t.form.setValue("disabilityLevel", "znaczne")
            compare(t.widget.combo.displayText, "Stopień znaczny")
            t.form.setValue("disabilityLevel", null)
            compare(t.widget.combo.displayText, "Wybierz stopień...")
        }

        function test_choice_without_hint_shows_only_label() {
            const t = hosted(choiceComponent, { hint: "" })
            compare(t.widget.combo.displayText, "")
            const label = Utils.findByName(t.widget, "choiceLabel")
            compare(label.font.pixelSize, 16)
            t.form.setValue("disabilityLevel", "lekkie")
            compare(t.widget.combo.displayText, "Stopień lekki")
            compare(label.font.pixelSize, 12)
        }

        function test_choice_unknown_stored_code_shows_hint() {
            const t = hosted(choiceComponent)
            t.form.setValue("disabilityLevel", "kod spoza listy")
            compare(t.widget.selectedIndex, -1)
            compare(t.widget.combo.displayText, "Wybierz stopień...")
        }

        function test_speech_field_follows_form_and_stores_typing() {
            const t = hosted(speechComponent)
            t.form.setValue("pregnancy", "bez powikłań")
            compare(t.widget.text, "bez powikłań")
            compare(t.form.dirty, true)
            t.form.markClean()
            t.widget.field.input.forceActiveFocus()
            t.widget.field.input.cursorPosition = t.widget.text.length
            TestSupport.typeText(t.widget.field.input, ", żółtaczka")
            compare(t.form.value("pregnancy"), "bez powikłań, żółtaczka")
            verify(t.form.dirty)
        }

        function test_dictation_result_replace_or_append_data() {
            return [
                { tag: "replaces", append: false, before: "stary tekst", expected: "nowy opis" },
                { tag: "replaces empty", append: false, before: "", expected: "nowy opis" },
                { tag: "appends after a space", append: true, before: "stary tekst", expected: "stary tekst nowy opis" },
                { tag: "appends to empty", append: true, before: "", expected: "nowy opis" },
            ]
        }
        function test_dictation_result_replace_or_append(data) {
            const t = hosted(speechComponent, { appendsDictation: data.append })
            t.form.setValue("pregnancy", data.before)
            t.widget.takeDictation("nowy opis")
            compare(t.form.value("pregnancy"), data.expected)
            compare(t.widget.text, data.expected)
        }

        function test_keyless_speech_field_keeps_its_own_text() {
            const t = hosted(speechComponent, { key: "" })
            t.widget.takeDictation("notatka")
            compare(t.widget.text, "notatka")
            compare(t.form.dirty, false)
        }

        function test_number_field_keeps_any_typed_text() {
            const t = hosted(numberComponent)
            t.widget.field.input.forceActiveFocus()
            TestSupport.typeText(t.widget.field.input, "9 pkt")
            compare(t.form.value("apgarScore"), "9 pkt")
            verify(t.widget.field.inputMethodHints & Qt.ImhFormattedNumbersOnly)
        }

        function test_info_tooltip_on_tap_with_its_time() {
            const t = hosted(infoComponent, { tipDuration: 10000, tipPadding: 16, iconSize: 22 })
            const icon = Utils.findByName(t.widget, "infoIcon")
            compare(icon.width, 22)
            compare(t.widget.tip.visible, false)
            mouseClick(icon)
            tryCompare(t.widget.tip, "visible", true)
            compare(t.widget.tip.timeout, 10000)
            compare(t.widget.tip.padding, 16)
            compare(t.widget.tip.text, "Kiedy dziecko siadało?")
            compare(t.widget.field.key, "motorDev")
            t.form.setValue("motorDev", "siadał w 7. miesiącu")
            compare(t.widget.field.text, "siadał w 7. miesiącu")
        }

        function test_interpretation_lines_data() {
            return [
                { tag: "empty text", text: "", plain: false, lines: [] },
                { tag: "only blank lines", text: "  \n \n", plain: false, lines: [] },
                { tag: "one line without bullet is a paragraph", text: "Wynik w normie", plain: true, lines: ["Wynik w normie"] },
                { tag: "one line with bullet is a row", text: "• Wynik w normie", plain: false, lines: ["Wynik w normie"] },
                { tag: "one dash line is a paragraph", text: "- Wynik", plain: true, lines: ["- Wynik"] },
                { tag: "blank lines between bullets dropped", text: "• A\n   \n\n• B ", plain: false, lines: ["A", "B"] },
                { tag: "dash loses its dash", text: "- A\n• B", plain: false, lines: ["A", "B"] },
                { tag: "warning mark removed too", text: "⚠ A\nB", plain: false, lines: ["A", "B"] },
                { tag: "unmarked lines shown as they are", text: "A\nB", plain: false, lines: ["A", "B"] },
            ]
        }
        function test_interpretation_lines(data) {
            const box = createTemporaryObject(interpretationComponent, root, { text: data.text })
            compare(box.bulleted.plain, data.plain)
            compare(box.bulleted.shownLines, data.lines)
            compare(box.bulleted.visible, data.lines.length > 0)
            compare(box.bulleted.rowCount, data.plain ? 0 : data.lines.length)
            compare(Utils.findByName(box, "plainText").visible, data.plain)
        }

        function test_warning_lines_data() {
            return [
                { tag: "empty text", text: "", plain: false, lines: [] },
                { tag: "one warning line is a row", text: "⚠ Przerwij przy bladości", plain: false, lines: ["Przerwij przy bladości"] },
                { tag: "one bullet line is a row", text: "• Przerwij", plain: false, lines: ["Przerwij"] },
                { tag: "one other line is a paragraph", text: "Przerwij", plain: true, lines: ["Przerwij"] },
                { tag: "only the first unit goes", text: "⚠ ⏱ Maks. 10 obrotów\n⚠ Nie przy padaczce", plain: false,
                  lines: ["⏱ Maks. 10 obrotów", "Nie przy padaczce"] },
                { tag: "dash becomes the warning bullet", text: "- Uwaga\n⚠ Druga", plain: false, lines: ["Uwaga", "Druga"] },
            ]
        }
        function test_warning_lines(data) {
            const box = createTemporaryObject(warningComponent, root, { text: data.text })
            compare(box.bulleted.plain, data.plain)
            compare(box.bulleted.shownLines, data.lines)
            compare(box.bulleted.bullet, "⚠")
        }

        function test_empty_box_text_takes_no_room() {
            const box = createTemporaryObject(interpretationComponent, root, { text: "" })
            compare(box.bulleted.implicitHeight, 0)
        }

        function test_step_number() {
            const step = createTemporaryObject(stepComponent, root, { number: 12, text: "Krok" })
            compare(Utils.findByName(step, "stepNumber").text, "12")
        }

        function test_drawing_canvas_scales_down_only_data() {
            return [
                { tag: "larger image is fitted", source: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAZAAAAEsCAIAAABi1XKVAAAC90lEQVR42u3UQQ0AAAjEsJOCVKQhDR2QJlWwx1I9ACdEAsCwAAwLMCwAwwIwLMCwAAwLwLAAwwIwLADDAgwLwLAADAswLADDAjAswLAADAvAsADDAjAsAMMCDAvAsAAMCzAsAMMCDEsFwLAADAswLADDAjAswLAADAvAsADDAjAsAMMCDAvAsAAMCzAsAMMCMCzAsAAMC8CwAMMCMCwAwwIMC8CwAAwLMCwAwwIMSwXAsAAMCzAsAMMCMCzAsAAMC8CwAMMCMCwAwwIMC8CwAAwLMCwAwwIwLMCwAAwLwLAAwwIwLADDAgwLwLAADAswLADDAgwLwLAADAswLADDAjAswLAADAvAsADDAjAsAMMCDAvAsAAMCzAsAMMCMCzAsAAMC8CwAMMCMCwAwwIMC8CwAAwLMCwAwwIMC8CwAAwLMCwAwwIwLMCwAAwLwLAAwwIwLADDAgwLwLAADAswLADDAjAswLAADAvAsADDAjAsAMMCDAvAsAAMCzAsAMMCDAvAsAAMCzAsAMMCMCzAsAAMC8CwAMMCMCwAwwIMC8CwAAwLMCwAwwIwLMCwAAwLwLAAwwIwLADDAgwLwLAADAswLADDAgwLwLAADAswLADDAjAswLAADAvAsADDAjAsAMMCDAvAsAAMCzAsAMMCMCzAsAAMC8CwAMMCMCwAwwIMC8CwAAwLMCwAwwIMC8CwAAwLMCwAwwIwLMCwAAwLwLAAwwIwLADDAgwLwLAADAswLADDAjAswLAADAvAsADDAjAsAMMCDAvAsAAMCzAsAMMCDAvAsAAMCzAsAMMCMCzAsAAMC8CwAMMCMCwAwwIMC8CwAAwLMCwAwwIwLMCwAAwLwLAAwwIwLADDAgwLwLAAw5IAMCwAwwIMC8CwAAwLMCwAwwIwLMCwAAwLwLAAwwIwLADDAgwLwLAADAswLADDAjAswLAADAvAsADDAjAsAMMCDAvAsADDUgEwLADDAgwLwLAADAswLADDAjAswLAADAvAsIDPFjt1rb1mJ6iPAAAAAElFTkSuQmCC", width: 266.67, height: 200 },
                { tag: "smaller image keeps its size", source: "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAADIAAAAoCAIAAAAzED4bAAAANklEQVR42u3OAQkAAAgDsEcxqtGMZg2RwQIs1XNQtLS0tLS0tLS0tLS0tLS0tLS0tLS0tD62FgqcvpfQtpn0AAAAAElFTkSuQmCC", width: 50, height: 40 },
            ]
        }
        function test_drawing_canvas_scales_down_only(data) {
            const canvas = createTemporaryObject(canvasComponent, root, { source: data.source })
            tryCompare(canvas.image, "status", Image.Ready)
            fuzzyCompare(canvas.image.paintedWidth, data.width, 1)
            fuzzyCompare(canvas.image.paintedHeight, data.height, 1)
            const c = canvas.image.mapToItem(canvas, canvas.image.width / 2, canvas.image.height / 2)
            fuzzyCompare(c.x, 150, 1)
            fuzzyCompare(c.y, 8 + 100, 1)
            compare(canvas.height, 216)
        }

        function test_drawing_canvas_reads_packaged_assets() {
            // Qt words the warning in Polish, as in the program.
            ignoreWarning(new RegExp("Nie można otworzyć: qrc:/assets/images/no_such_picture.png"))
            const canvas = createTemporaryObject(canvasComponent, root, { source: "assets/images/no_such_picture.png" })
            compare(String(canvas.imageUrl), "qrc:/assets/images/no_such_picture.png")
            tryCompare(canvas.image, "status", Image.Error)
        }

        function test_warning_message_wraps_under_itself() {
            const w = createTemporaryObject(warningMessageComponent, root, {
                text: "⚠️ Przeciwwskazanie do standardowej terapii SI ze względu na głębokie deficyty poznawcze i brak intencjonalnej współpracy."
            })
            const text = Utils.findByName(w, "warningText")
            verify(text.lineCount > 1)
            verify(text.x > 20)
            compare(text.x + text.width, 300 - 12)
            verify(w.height > text.height + 24)
        }

        function test_card_long_title_wraps_beside_tile() {
            const card = createTemporaryObject(cardComponent, root, {
                title: "Bardzo długi tytuł sekcji diagnostycznej, który nie mieści się w jednej linii karty"
            })
            const title = Utils.findByName(card, "cardTitle")
            verify(title.lineCount > 1)
            compare(title.x, 20 + 38 + 16)
        }

        function test_expandable_instruction_collapsed_then_built_on_open() {
            const panel = createTemporaryObject(expandableComponent, root)
            const drawer = Utils.findByName(panel, "instructionDrawer")
            compare(panel.expanded, false)
            compare(drawer.height, 0)
            root.contentBuilds = 0
            compare(root.contentBuilds, 0)
            mouseClick(Utils.findByName(panel, "instructionHeader"))
            compare(panel.expanded, true)
            compare(root.contentBuilds, 1)
            tryVerify(function() { return drawer.height > 30 })
            mouseClick(Utils.findByName(panel, "instructionHeader"))
            compare(panel.expanded, false)
            tryCompare(drawer, "height", 0)
        }
    }
}
