import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import "TestUtils.js" as Utils

Item {
    id: root
    width: 800
    height: 600

    Component {
        id: stackComponent
        StackView {
            anchors.fill: parent
            initialItem: Item { objectName: "underneath" }
        }
    }

    Component {
        id: windowComponent
        ApplicationWindow {
            width: 800
            height: 600
            visible: true
            property alias stack: windowStack
            StackView {
                id: windowStack
                anchors.fill: parent
                initialItem: Item {}
            }
        }
    }

    TestCase {
        name: "DiagnosticFormPage"
        when: windowShown

        function open(record) {
            const stack = createTemporaryObject(stackComponent, root)
            const page = stack.push("qrc:/Korvena/pages/DiagnosticFormPage.qml", { initialRecord: record === undefined ? null : record }, StackView.Immediate)
            verify(page)
            tryCompare(page, "visible", true)
            return { stack: stack, page: page }
        }
        function named(item, name) { return Utils.findByName(item, name) }
        function tab(page, i) { return named(page, "tab" + i) }

        function test_new_form_starts_on_the_interview() {
            const t = open()
            compare(t.page.currentPage, 0)
            compare(t.page.showNavigation, true)
            verify(tab(t.page, 0).selected)
            compare(named(t.page, "previousButton").visible, false)
            compare(named(t.page, "nextButton").visible, true)
            compare(t.page.pageItem.objectName, "formPage0")
            compare(named(t.page.pageItem, "instructionTitle").text,
                    "📋 Instrukcja i Interpretacja Kliniczna — Wywiad Medyczny")
            compare(t.page.isExistingPatient, false)
            compare(t.page.form.dirty, false)
        }

        function test_next_to_summary_and_back() {
            const t = open()
            const next = named(t.page, "nextButton")
            for (let i = 1; i <= 8; ++i) {
                mouseClick(next)
                compare(t.page.currentPage, i)
            }
            compare(next.visible, false)
            compare(t.page.pageItem.objectName, "summaryPage")
            compare(t.page.pageItem.form, t.page.form)
            compare(t.page.pageItem.isExistingPatient, false)
            mouseClick(named(t.page, "previousButton"))
            compare(t.page.currentPage, 7)
            compare(named(t.page.pageItem, "instructionTitle").text,
                    "📋 Instrukcja i Interpretacja Kliniczna — Biomedyczny")
        }

        function test_every_tab_jumps_to_its_page_data() {
            const areas = ["Wywiad Medyczny", "ASI", "Terapia Zajęciowa", "Fizjoterapia", "Psychiatria",
                           "Logopedia", "Poznawcze", "Biomedyczny"]
            return areas.map(function(a, i) { return { tag: a, index: i, area: a } })
        }
        function test_every_tab_jumps_to_its_page(data) {
            const t = open()
            mouseClick(tab(t.page, 8))
            compare(t.page.currentPage, 8)
            mouseClick(tab(t.page, data.index))
            compare(t.page.currentPage, data.index)
            verify(tab(t.page, data.index).selected)
            verify(!tab(t.page, 8).selected)
            compare(named(t.page.pageItem, "instructionTitle").text,
                    "📋 Instrukcja i Interpretacja Kliniczna — " + data.area)
        }

        function test_hidden_strip_leaves_a_gap_of_twelve() {
            const t = open()
            const area = named(t.page, "tabStripArea")
            verify(area.height > 40)
            mouseClick(named(t.page, "navigationToggle"))
            compare(named(t.page, "navigationToggleText").text, "Pokaż nawigację")
            tryCompare(area, "height", 12, 2000)
            mouseClick(named(t.page, "navigationToggle"))
            compare(named(t.page, "navigationToggleText").text, "Ukryj nawigację")
            tryVerify(function() { return area.height > 40 }, 2000)
        }

        function test_tabs_wrap_onto_centred_lines() {
            const t = open()
            const first = tab(t.page, 0), last = tab(t.page, 8)
            verify(last.y > first.y)        // nine tabs do not fit in 768
            const strip = named(t.page, "tabStrip")
            // each line is centred: equal room left and right of the first line
            let right = 0
            for (let i = 0; i < 9; ++i) {
                const b = tab(t.page, i)
                if (b.y === first.y)
                    right = Math.max(right, b.x + b.width)
            }
            fuzzyCompare(first.x, strip.width - right, 1)
        }

        function test_page_starts_at_the_top_on_return() {
            const t = open()
            const instruction = named(t.page.pageItem, "pageInstruction")
            instruction.expanded = true
            const view = t.page.pageItem
            tryVerify(function() { return view.contentHeight > view.height + 100 })
            view.contentY = 100
            mouseClick(tab(t.page, 1))
            mouseClick(tab(t.page, 0))
            compare(t.page.pageItem.contentY, 0)
            compare(named(t.page.pageItem, "pageInstruction").expanded, false)
        }

        function test_interview_sections_bind_to_the_page_form() {
            const t = open({ id: 4, name: "Ewa Lis" })
            const section = named(t.page.pageItem, "patientDataSection")
            verify(section)
            compare(section.form, t.page.form)
        }

        function test_notebook_survives_another_page() {
            const t = open()
            mouseClick(tab(t.page, 8))
            const view = named(t.page.pageItem, "summaryView")
            verify(view)
            view.controller.setNote("clinicalConclusions", "Wnioski z badania")
            mouseClick(tab(t.page, 3))
            mouseClick(tab(t.page, 8))
            compare(named(t.page.pageItem, "summaryView").controller.note("clinicalConclusions"), "Wnioski z badania")
        }

        // The summary shows its first screen at once and builds the rest in the frames after it:
        // in the end every row, the hypotheses and the notebook are there, in reading order.
        function test_summary_builds_below_the_first_screen_afterwards() {
            const t = open({ id: 5, name: "Jan Nowak", visitType: "Diagnoza pierwszorazowa", pregnancy: "Prawidłowa",
                             atosController: "ATOS obecny", biomedicalObservationsController: "Zaparcia" })
            t.page.currentPage = 8
            const summary = t.page.pageItem
            verify(named(summary, "row_name"))
            compare(summary.ready, false)
            verify(!named(summary, "therapistNotesSection"))
            tryVerify(function() { return summary.ready }, 5000)
            const scroller = named(summary, "summaryScroller")
            const top = function(name) { return named(summary, name).mapToItem(scroller.contentItem, 0, 0).y }
            const order = ["row_name", "row_atosController", "row_biomedicalObservationsController",
                           "noHypothesesText", "therapistNotesSection"]
            // The last parts are placed by their column at the next polish after they exist.
            tryVerify(function() {
                for (let i = 1; i < order.length; ++i) {
                    if (!(top(order[i - 1]) < top(order[i])))
                        return false
                }
                return true
            }, 5000, "summary parts in reading order")
            compare(named(named(summary, "row_biomedicalObservationsController"), "rowValue").text, "Zaparcia")
            // Every digest row is made, shown or not.
            for (const key of ["visitType", "age", "selectedDiseases", "cognitiveObservationsController"])
                verify(named(summary, "row_" + key), key)
        }

        function test_values_stay_when_pages_change() {
            const t = open()
            t.page.form.setValue("name", "Ola")
            mouseClick(tab(t.page, 3))
            mouseClick(tab(t.page, 0))
            compare(t.page.form.value("name"), "Ola")
        }

        function test_stored_record_is_loaded() {
            const t = open({ id: 7, name: "Jan Nowak", visitType: "Kontrola", customKey: "x" })
            compare(t.page.form.value("name"), "Jan Nowak")
            compare(t.page.isExistingPatient, true)
            compare(t.page.form.dirty, false)
            mouseClick(tab(t.page, 8))
            compare(t.page.pageItem.isExistingPatient, true)
            verify(JSON.parse(t.page.form.serializeJson()).customKey === "x")
        }

        function test_record_without_id_is_a_new_save() {
            const t = open({ name: "Jan" })
            compare(t.page.isExistingPatient, false)
        }

        function test_back_without_changes_leaves_at_once() {
            const t = open()
            let finished = []
            t.page.finished.connect(function(saved) { finished.push(saved) })
            mouseClick(named(t.page, "backButton"))
            compare(t.page.exitDialog.visible, false)
            tryCompare(t.stack, "depth", 1)
            compare(finished, [false])
        }

        function test_back_with_changes_asks_first() {
            const t = open({ id: 3, name: "Ala" })
            t.page.form.setValue("name", "Ala Kot")
            mouseClick(named(t.page, "backButton"))
            tryCompare(t.page.exitDialog, "opened", true)
            compare(t.page.exitDialog.contentItem.text, "Czy na pewno chcesz wyjść bez zapisywania?")
            mouseClick(named(t.page.exitDialog.footer, "exitCancel"))
            tryCompare(t.page.exitDialog, "visible", false)
            compare(t.stack.depth, 2)
            compare(t.page.form.value("name"), "Ala Kot")

            mouseClick(named(t.page, "backButton"))
            tryCompare(t.page.exitDialog, "opened", true)
            mouseClick(named(t.page.exitDialog.footer, "exitConfirm"))
            tryCompare(t.stack, "depth", 1)
        }

        function test_window_close_asks_only_after_a_change() {
            const t = open()
            const clean = { accepted: true }
            t.page.handleWindowClosing(clean)
            compare(clean.accepted, true)
            compare(t.page.exitDialog.visible, false)

            t.page.form.setValue("name", "Ola")
            const dirty = { accepted: true }
            t.page.handleWindowClosing(dirty)
            compare(dirty.accepted, false)
            tryCompare(t.page.exitDialog, "opened", true)
            mouseClick(named(t.page.exitDialog.footer, "exitCancel"))
            tryCompare(t.page.exitDialog, "visible", false)
        }

        function test_closing_the_real_window_asks_after_a_change() {
            const win = createTemporaryObject(windowComponent, root)
            tryCompare(win, "visible", true)
            const page = win.stack.push("qrc:/Korvena/pages/DiagnosticFormPage.qml", { initialRecord: null },
                                        StackView.Immediate)
            page.form.setValue("name", "Ola")
            win.close()
            compare(win.visible, true)
            tryCompare(page.exitDialog, "opened", true)
            mouseClick(named(page.exitDialog.footer, "exitConfirm"))
            tryCompare(win, "visible", false)
        }

        function test_closing_the_real_window_unchanged_closes() {
            const win = createTemporaryObject(windowComponent, root)
            tryCompare(win, "visible", true)
            const page = win.stack.push("qrc:/Korvena/pages/DiagnosticFormPage.qml", { initialRecord: { id: 2, name: "A" } },
                                        StackView.Immediate)
            win.close()
            compare(win.visible, false)
            compare(page.exitDialog.visible, false)
        }

        function test_saved_form_closes_without_question() {
            const t = open()
            let finished = []
            t.page.finished.connect(function(saved) { finished.push(saved) })
            t.page.form.setValue("name", "Ola")
            t.page.closeAfterSave()
            compare(t.page.exitDialog.visible, false)
            tryCompare(t.stack, "depth", 1)
            compare(finished, [true])
        }
    }
}
