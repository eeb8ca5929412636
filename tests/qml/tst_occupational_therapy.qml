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
    Component { id: adlComponent; ClinicalAdlIadlSection { width: 760 } }
    Component { id: praxisComponent; ClinicalPraxisSection { width: 760 } }
    Component { id: processComponent; ClinicalProcessSkillsSection { width: 760 } }
    Component { id: handComponent; ClinicalTactileHandSection { width: 760 } }
    Component { id: environmentComponent; ClinicalEnvironmentSection { width: 760 } }

    // The page as the form shows it: the five sections in one scrolling list.
    Component {
        id: pageComponent
        Flickable {
            id: page
            property FormState form
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.height
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: column
                x: 20
                width: 760
                ClinicalAdlIadlSection {}
                ClinicalPraxisSection {}
                ClinicalProcessSkillsSection {}
                ClinicalTactileHandSection {}
                ClinicalEnvironmentSection {}
            }
        }
    }

    TestCase {
        name: "OccupationalTherapySections"
        when: windowShown

        readonly property var sections: ({
            adl: adlComponent, praxis: praxisComponent, process: processComponent,
            hand: handComponent, environment: environmentComponent
        })

        function find(item, name) { return Utils.findByName(item, name) }

        // A section on its own form, its body opened when it folds.
        function make(section) {
            const form = createTemporaryObject(formComponent, root)
            const item = createTemporaryObject(sections[section], root, { x: 20, y: 10, form: form })
            verify(item)
            if (item.folding) {
                mouseClick(find(item, item.objectName + "BodyHeader"))
                tryVerify(function() { return item.fold.contentItem !== null })
            }
            waitForRendering(item)
            return { form: form, section: item }
        }

        // Brings an item of the section into the window, as scrolling would.
        function bringIntoView(section, item) {
            section.y = 10
            const top = item.mapToItem(root, 0, 0).y
            if (top + item.height > root.height - 20)
                section.y -= top + item.height - (root.height - 20)
            waitForRendering(section)
        }

        function choose(section, choice, index) {
            bringIntoView(section, choice)
            mouseClick(choice.combo)
            tryCompare(choice.combo.popup, "opened", true)
            const entry = choice.combo.popup.contentItem.itemAtIndex(index)
            verify(entry, "option " + index)
            mouseClick(entry)
            tryCompare(choice.combo.popup, "visible", false)
        }

        function test_choice_stores_its_code_data() {
            return [
                { tag: "pencil grip mature", section: "hand", key: "fineMotorPencilGrip", index: 0,
                  label: "Dojrzały (trójpunktowy)", value: "Trójpalcowy" },
                { tag: "pencil grip fist", section: "hand", key: "fineMotorPencilGrip", index: 2,
                  label: "Cylindryczny / Pięstkowy", value: "Pięstkowy" },
                { tag: "scissors with difficulty", section: "hand", key: "fineMotorScissors", index: 1,
                  label: "2 - Z trudnością (strzępi, nie trzyma linii)", value: "2" },
                { tag: "in-hand fluent", section: "hand", key: "inHandManipulation", index: 0,
                  label: "Płynna i precyzyjna", value: "Płynna" },
                { tag: "in-hand impaired", section: "hand", key: "inHandManipulation", index: 1,
                  label: "Zaburzona / wspomaga się ciałem", value: "Zaburzona" },
                { tag: "sequencing logical", section: "process", key: "processSequencing", index: 0,
                  label: "Logiczna kolejność (Norma)", value: "Logiczna kolejność" },
                { tag: "sequencing mixed steps", section: "process", key: "processSequencing", index: 1,
                  label: "Myli kroki / Pomija etapy", value: "Myli kroki" },
                { tag: "sequencing chaos", section: "process", key: "processSequencing", index: 2,
                  label: "Całkowity chaos / Zatrzymanie", value: "Chaos" },
                { tag: "praxis motor dyspraxia", section: "praxis", key: "praxisScale", index: 3,
                  label: "3 - Dyspraksja motoryczna: trudności z planowaniem i naśladowaniem sekwencji", value: "3" },
                { tag: "ADL overall norm", section: "adl", key: "adlScale", index: 0,
                  label: "0 - Norma: w pełni samodzielny stosownie do wieku", value: "0" },
                { tag: "ADL hygiene full", section: "adl", key: "adlHygieneLevel", index: 4,
                  label: "5 - Pełna niezależność", value: "5" },
                { tag: "IADL chores often", section: "adl", key: "iadlChoresParticipation", index: 3,
                  label: "4 - Często", value: "4" },
                { tag: "IADL time partial", section: "adl", key: "iadlTimeManagement", index: 2,
                  label: "3 - Częściowa niezależność", value: "3" },
            ]
        }
        function test_choice_stores_its_code(data) {
            const s = make(data.section)
            const choice = find(s.section, "choice_" + data.key)
            verify(choice)
            compare(choice.selectedIndex, -1)
            choose(s.section, choice, data.index)
            compare(s.form.values[data.key], data.value)
            compare(choice.shownText, data.label)
            compare(find(choice, "choiceText").text, data.label)
        }

        function test_unknown_code_shows_no_selection_data() {
            return [
                { tag: "ADL overall, with hint", section: "adl", key: "adlScale",
                  shown: "Oceń czynności dnia codziennego (ADL)..." },
                { tag: "praxis, with hint", section: "praxis", key: "praxisScale", shown: "Oceń ideację i planowanie motoryczne..." },
                { tag: "pencil grip, label only", section: "hand", key: "fineMotorPencilGrip", shown: "" },
                { tag: "sequencing label, not code", section: "process", key: "processSequencing", shown: "" },
            ]
        }
        function test_unknown_code_shows_no_selection(data) {
            const s = make(data.section)
            const choice = find(s.section, "choice_" + data.key)
            // A label where the code belongs, as an old record might hold.
            const stored = data.key === "processSequencing" ? "Logiczna kolejność (Norma)" : "Pięstkowy (stary zapis)"
            s.form.setValue(data.key, stored)
            compare(s.form.values[data.key], stored)
            compare(choice.selectedIndex, -1)
            compare(choice.combo.currentIndex, -1)
            compare(choice.shownText, data.shown)
        }

        function test_new_diagnosis_shows_nothing_chosen() {
            const keys = {
                adl: ["adlScale", "adlEatingLevel", "adlDressingLevel", "adlHygieneLevel", "iadlChoresParticipation", "iadlTimeManagement"],
                praxis: ["praxisScale"], process: ["processSequencing"],
                hand: ["fineMotorPencilGrip", "fineMotorScissors", "inHandManipulation"]
            }
            for (const section in keys) {
                const s = make(section)
                for (const key of keys[section]) {
                    const choice = find(s.section, "choice_" + key)
                    verify(choice, key)
                    compare(choice.selectedIndex, -1, key)
                }
            }
            const p = make("process")
            compare(find(p.section, "sliderHeading").text, "Tolerancja na frustrację i rozwiązywanie problemów: 3")
            compare(find(p.section, "slider_processFrustrationTolerance").slider.value, 3)
            const e = make("environment")
            for (const label of e.section.adaptations)
                verify(!find(e.section, "check_envAdaptations_" + label).checked, label)
        }

        function test_slider_data() {
            return [
                { tag: "far left", value: 1, label: "1 - Bardzo niska (Złość/Płacz)" },
                { tag: "middle", value: 3, label: "3 - Przeciętna (Próbuje ze wsparciem)" },
                { tag: "far right", value: 5, label: "5 - Bardzo dobra (Spokojna analiza)" },
            ]
        }
        function test_slider(data) {
            const s = make("process")
            const field = find(s.section, "slider_processFrustrationTolerance")
            const slider = field.slider
            bringIntoView(s.section, field)
            // Away from the target first, so the press is a real move.
            s.form.setValue("processFrustrationTolerance", data.value === 3 ? 1 : 3)
            const x = slider.leftPadding + (data.value - 1) / 4 * slider.availableWidth
            mousePress(slider, x, slider.height / 2)
            tryCompare(slider, "pressed", true)
            const bubble = find(field, "sliderIndicator")
            verify(bubble.visible)
            compare(field.indicatorText, data.label)
            mouseRelease(slider, x, slider.height / 2)
            verify(!bubble.visible)
            const stored = s.form.values.processFrustrationTolerance
            compare(typeof stored, "number")
            compare(stored, data.value)
            compare(find(field, "sliderHeading").text,
                    "Tolerancja na frustrację i rozwiązywanie problemów: " + data.value)
            const json = JSON.parse(s.form.serializeJson())
            compare(json.processFrustrationTolerance, data.value)
        }

        function test_slider_labels_compare_exactly_data() {
            return [
                { tag: "2", value: 2, label: "2 - Niska (Szybka rezygnacja)" },
                { tag: "4", value: 4, label: "4 - Dobra (Wymaga małej zachęty)" },
                { tag: "between steps", value: 3.5, label: "5 - Bardzo dobra (Spokojna analiza)" },
                { tag: "below the range", value: 0, label: "5 - Bardzo dobra (Spokojna analiza)" },
            ]
        }
        function test_slider_labels_compare_exactly(data) {
            const s = make("process")
            compare(find(s.section, "slider_processFrustrationTolerance").labelFor(data.value), data.label)
        }

        function test_slider_heading_truncates_stored_value() {
            const s = make("process")
            s.form.setValue("processFrustrationTolerance", 4.7)
            compare(find(s.section, "sliderHeading").text, "Tolerancja na frustrację i rozwiązywanie problemów: 4")
        }

        function test_adaptation_boxes_are_independent() {
            const s = make("environment")
            function box(label) { return find(s.section, "check_envAdaptations_" + label) }
            compare(s.section.adaptations.length, 6)
            for (const label of ["Gryzaki terapeutyczne", "Brak adaptacji", "Słuchawki wygłuszające"]) {
                mouseClick(box(label))
                compare(s.form.values.envAdaptations[label], true, label)
            }
            // "Brak adaptacji" clears nothing, and ticking another box does not clear it.
            for (const label of ["Gryzaki terapeutyczne", "Brak adaptacji", "Słuchawki wygłuszające"])
                verify(box(label).checked, label)
            mouseClick(box("Gryzaki terapeutyczne"))
            const map = s.form.values.envAdaptations
            compare(map["Gryzaki terapeutyczne"], false)
            compare(map["Brak adaptacji"], true)
            compare(map["Słuchawki wygłuszające"], true)
            compare(Object.keys(map).length, 3)
            verify(!box("Gryzaki terapeutyczne").checked)
            const json = JSON.parse(s.form.serializeJson())
            compare(json.envAdaptations["Gryzaki terapeutyczne"], false)
        }

        function test_fold_starts_closed_and_stays_open_across_changes() {
            const form = createTemporaryObject(formComponent, root)
            const section = createTemporaryObject(adlComponent, root, { x: 20, y: 10, form: form })
            waitForRendering(section)
            verify(!section.fold.expanded)
            compare(section.fold.contentItem, null)
            verify(!find(section, "choice_adlScale"))
            mouseClick(find(section, "clinicalAdlIadlSectionBodyHeader"))
            verify(section.fold.expanded)
            const choice = find(section, "choice_adlScale")
            verify(choice && choice.visible)
            choose(section, choice, 2)
            compare(form.values.adlScale, "2")
            verify(section.fold.expanded)
            form.setValue("adlEatingLevel", "4")
            form.loadJson(JSON.stringify({ adlScale: "1" }))
            verify(section.fold.expanded)
            verify(choice.visible)
            compare(choice.shownText, "1 - Drobne braki w samoobsłudze: problem tylko z trudnymi zadaniami (sznurowadła, drobne guziki)")
            // Folded again, the rows are hidden, not rebuilt.
            section.y = 10
            waitForRendering(section)
            mouseClick(find(section, "clinicalAdlIadlSectionBodyHeader"))
            verify(!choice.visible)
            mouseClick(find(section, "clinicalAdlIadlSectionBodyHeader"))
            compare(find(section, "choice_adlScale"), choice)
        }

        // Drags the sheet's top by dy in window coordinates, as a hand would.
        function dragSheet(sheet, dy) {
            const handle = sheet.dragHandle
            const start = handle.mapToItem(root, handle.width / 3, 20)
            mousePress(root, start.x, start.y)
            for (let i = 1; i <= 4; ++i)
                mouseMove(root, start.x, start.y + dy * i / 4)
            mouseRelease(root, start.x, start.y + dy)
        }

        function test_compendium_sheet_data() {
            return [
                { tag: "ADL/IADL", body: "clinicalAdlIadlSectionBody", caption: "Instrukcja - ADL/IADL",
                  title: "Czynności Dnia Codziennego (ADL / IADL)",
                  subtitle: "Podstawowe (ADL) i Instrumentalne (IADL) Czynności Dnia Codziennego.",
                  steps: ["Jedzenie", "Ubieranie", "Higiena osobista", "Komunikacja", "Orientacja w terenie", "Planowanie obowiązków"],
                  sectionTitles: ["Podstawowe ADL (Activities of Daily Living)", "Instrumentalne IADL"],
                  box: "compendiumInterpretation",
                  boxText: "• Brak samodzielności w ADL wynika często nie z lenistwa, lecz z deficytów praksji (dziecko nie wie, od czego zacząć ubieranie) lub obronności dotykowej (nie znosi metek, szczoteczki)." },
                { tag: "praxis", body: "clinicalPraxisSectionBody", caption: "Instrukcja - Praksja",
                  title: "Praksja (Planowanie Motoryczne)",
                  subtitle: "Zdolność układu nerwowego do wymyślania, organizowania i wykonywania nowych czynności ruchowych.",
                  steps: ["Ideacja (wymyślanie)", "Planowanie (organizacja)", "Wykonanie", "Somatodyspraksja", "Bilateralna integracja i sekwencjonowanie (BIS)"],
                  sectionTitles: ["Trzy Fazy Praksji", "Rodzaje Zaburzeń Praksji (Dyspraksje)"],
                  box: "compendiumWarning",
                  boxText: "Dzieci z dyspraksją nie są słabe mięśniowo! Ich problem leży w organizacji ruchu korowej. Często mają normalną siłę i zakres ROM." },
                { tag: "process skills", body: "clinicalProcessSkillsSectionBody", caption: "Instrukcja - Zdolności Procesowe",
                  title: "Zdolności Procesowe",
                  subtitle: "Umiejętności adaptacyjne organizujące zachowanie w czasie i przestrzeni (wg modelu AMPS).",
                  steps: ["Używanie (Use)", "Inicjowanie (Initiates)", "Kontynuowanie (Continues)", "Adaptacja (Accommodates)"],
                  sectionTitles: ["Kluczowe umiejętności procesowe"],
                  box: "compendiumInterpretation",
                  boxText: "• Dzieci z ADHD często mają zaburzone Kontynuowanie.\n• Dzieci w spektrum (ASD) często wykazują deficyty w Adaptacji na nieoczekiwane zmiany w środowisku." },
            ]
        }
        function test_compendium_sheet(data) {
            const form = createTemporaryObject(formComponent, root)
            const page = createTemporaryObject(pageComponent, root, { form: form })
            waitForRendering(page)
            for (const body of ["clinicalAdlIadlSectionBody", "clinicalPraxisSectionBody", "clinicalProcessSkillsSectionBody"])
                find(page, body).expanded = true
            form.setValue("praxisScale", "3")
            form.setValue("processFrustrationTolerance", 4)
            form.setMapEntry("envAdaptations", "Brak adaptacji", true)
            form.setValue("adlController", "Nie zapina guzików")
            const fold = find(page, data.body)
            const button = find(fold.contentItem, "instructionButton")
            compare(button.text, data.caption)
            page.contentY = Math.min(Math.max(40, button.mapToItem(page.contentItem, 0, 0).y - 200), page.contentHeight - page.height)
            waitForRendering(page)
            const scrolled = page.contentY
            verify(scrolled > 0)
            const before = form.serializeJson()

            mouseClick(button.button)
            verify(button.sheet)
            const sheet = button.sheet
            tryCompare(sheet, "opened", true)
            compare(sheet.fraction, 0.85)
            fuzzyCompare(sheet.panel.height, root.height * 0.85, 1)
            fuzzyCompare(sheet.panel.mapToItem(null, 0, sheet.panel.height).y, root.height, 1)
            const view = sheet.view
            compare(find(view, "compendiumTitle").text, data.title)
            compare(find(view, "compendiumSubtitle").text, data.subtitle)
            // Every step begins with its opening words, numbered within its part.
            const steps = Array.prototype.filter.call(view.children, function(c) { return c.item && c.item.objectName === "compendiumStep" })
                                       .map(function(c) { return c.item })
            compare(steps.length, data.steps.length)
            for (let i = 0; i < steps.length; ++i)
                verify(steps[i].text.startsWith(data.steps[i]), steps[i].text)
            const titles = Array.prototype.filter.call(view.children, function(c) { return c.item && c.item.objectName === "compendiumSection" })
                                        .map(function(c) { return c.item.text })
            compare(titles, data.sectionTitles)
            compare(find(view, data.box).text, data.boxText)

            // Its top drags it between 0.5 and 0.95, and it scrolls its content.
            dragSheet(sheet, -root.height)
            compare(sheet.fraction, 0.95)
            dragSheet(sheet, root.height)
            compare(sheet.fraction, 0.5)
            dragSheet(sheet, root.height * 0.1)
            compare(sheet.fraction, 0.5)
            dragSheet(sheet, -root.height * 0.1)
            fuzzyCompare(sheet.fraction, 0.6, 0.01)
            fuzzyCompare(sheet.panel.height, root.height * 0.6, 8)
            const list = sheet.list
            verify(list.contentHeight > list.height, "content taller than the sheet")
            compare(list.contentY, 0)
            mouseWheel(list, list.width / 2, list.height / 2, 0, -360)
            tryVerify(function() { return list.contentY > 0 })

            mouseClick(sheet.closeButton)
            tryCompare(button, "sheet", null)
            compare(form.serializeJson(), before)
            compare(page.contentY, scrolled)
            verify(fold.expanded)

            // Each opening starts afresh: at 0.85 and at the top.
            mouseClick(button.button)
            tryCompare(button.sheet, "opened", true)
            compare(button.sheet.fraction, 0.85)
            compare(button.sheet.list.contentY, 0)
            // A tap above the sheet closes it too.
            mouseClick(root, root.width / 2, 20)
            tryCompare(button, "sheet", null)
            compare(form.serializeJson(), before)
            compare(page.contentY, scrolled)
        }
    }
}
