import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import KorvenaTest
import "TestUtils.js" as Utils

// The form with the keyboard alone: Tab order against the visual order, accessible names,
// dropdowns, shortcuts and Escape.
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

    TestCase {
        name: "Keyboard"
        when: windowShown

        function named(item, name) { return Utils.findByName(item, name) }
        function focused() { return root.Window.window.activeFocusItem }
        function isInside(item, ancestor) {
            for (let p = item; p; p = p.parent) {
                if (p === ancestor)
                    return true
            }
            return false
        }
        function describe(item) {
            return item ? (item.objectName || String(item)) + " in " + (item.parent ? item.parent.objectName || String(item.parent) : "-") : "null"
        }

        function openForm(record) {
            const stack = createTemporaryObject(stackComponent, root)
            const page = stack.push("qrc:/Korvena/pages/DiagnosticFormPage.qml",
                                    { initialRecord: record === undefined ? null : record }, StackView.Immediate)
            verify(page)
            tryCompare(page, "visible", true)
            return { stack: stack, page: page }
        }
        function showPage(t, index) {
            t.page.goTo(index)
            tryVerify(function() { return t.page.pageItem && t.page.pageItem.objectName === "formPage" + index
                                          && t.page.pageItem.ready }, 10000)
            wait(0)
        }

        // Tabs from the focused control to the last one inside `container`; returns them in order.
        function walk(container, limit) {
            const items = []
            let item = focused()
            while (item && isInside(item, container) && items.length < limit) {
                if (items.indexOf(item) >= 0)
                    break
                items.push(item)
                keyClick(Qt.Key_Tab)
                item = focused()
            }
            return items
        }

        // Each next control is below the previous one, or beside it to the right in the same line.
        function checkReadingOrder(container, items) {
            verify(items.length > 3, "only " + items.length + " controls reached")
            for (let i = 0; i < items.length; ++i) {
                const name = items[i].Accessible.name
                verify(name !== undefined && String(name).length > 0, "no accessible name: " + describe(items[i]))
                if (i === 0)
                    continue
                const a = items[i - 1].mapToItem(container, 0, 0)
                const b = items[i].mapToItem(container, 0, 0)
                const aBottom = a.y + items[i - 1].height, bBottom = b.y + items[i].height
                const sameLine = b.y < aBottom && a.y < bBottom
                if (sameLine)
                    verify(b.x > a.x, "right to left: " + describe(items[i - 1]) + " -> " + describe(items[i]))
                else
                    verify(b.y >= aBottom - 1, "upwards: " + describe(items[i - 1]) + " (" + a.y + ") -> "
                           + describe(items[i]) + " (" + b.y + ")")
            }
        }

        function test_tab_order_follows_reading_order_data() {
            return [
                { tag: "interview", index: 0, first: "choice_visitType", atLeast: 20 },
                { tag: "speech therapy", index: 5, first: "choice_articulationApparatus", atLeast: 5 },
                // The gait cards and the comorbidity rows are reached in turn, not skipped.
                { tag: "physiotherapy", index: 3, first: "clinicalPostureSection", atLeast: 20,
                  reaches: ["gaitDefectCard_chod_na_palcach", "gaitDefectCard_brak_naprzemiennosci"] },
                { tag: "child psychiatry", index: 4, first: "diseaseCheck_asd", atLeast: 10,
                  reaches: ["diseaseCheck_asd", "diseaseCheck_wczesniactwo"] }
            ]
        }
        function test_tab_order_follows_reading_order(data) {
            const t = openForm()
            showPage(t, data.index)
            const view = t.page.pageItem
            // The page shows with its first field focused.
            tryVerify(function() { return isInside(focused(), named(view, data.first)) })
            const items = walk(view.contentItem, 400)
            verify(items.length >= data.atLeast, items.length + " controls")
            checkReadingOrder(view.contentItem, items)
            for (const name of (data.reaches || [])) {
                const target = named(view, name)
                verify(target, name)
                verify(items.some(function(item) { return isInside(item, target) }), "never focused: " + name)
            }
            // Past the last control of the page comes the bottom bar.
            verify(isInside(focused(), named(t.page, "bottomBar")), describe(focused()))
            // Shift+Tab walks back onto the page's last control.
            keyClick(Qt.Key_Backtab)
            compare(focused(), items[items.length - 1])
            // The focused control is in view.
            const y = items[items.length - 1].mapToItem(view, 0, 0).y
            verify(y >= 0 && y < view.height, "scrolled out: " + y)
        }

        function test_header_and_tabs_are_reachable() {
            const t = openForm()
            showPage(t, 0)
            keyClick(Qt.Key_Backtab)
            compare(focused(), named(t.page.pageItem, "pageInstruction").headerItem)
            keyClick(Qt.Key_Space)
            verify(named(t.page.pageItem, "pageInstruction").expanded)
            keyClick(Qt.Key_Backtab)
            compare(focused(), named(t.page, "tab8"))
            compare(focused().Accessible.name, "Podsumowanie")
            keyClick(Qt.Key_Backtab)
            keyClick(Qt.Key_Return)
            tryCompare(t.page, "currentPage", 7)
        }

        function test_keyboard_choice_stores_its_code_data() {
            return [
                { tag: "space", key: Qt.Key_Space, modifiers: Qt.NoModifier },
                { tag: "alt down", key: Qt.Key_Down, modifiers: Qt.AltModifier }
            ]
        }
        function test_keyboard_choice_stores_its_code(data) {
            const t = openForm()
            showPage(t, 5)
            const field = named(t.page.pageItem, "choice_articulationApparatus")
            tryVerify(function() { return isInside(focused(), field) })
            compare(field.combo.Accessible.name, "Budowa i sprawność aparatu artykulacyjnego")
            keyClick(data.key, data.modifiers)
            tryCompare(field.combo.popup, "opened", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(field.combo.popup, "visible", false)
            compare(t.page.form.value("articulationApparatus"), "Skrócone wędzidełko")
            compare(field.shownText, "Skrócone wędzidełko / wady zgryzu")
            // Focus stays on the dropdown.
            verify(isInside(focused(), field))
        }

        function test_slider_moves_with_the_arrows() {
            const t = openForm()
            showPage(t, 3)
            const view = t.page.pageItem
            let slider = null
            for (let i = 0; i < 300 && !slider; ++i) {
                const f = focused()
                // A folded section opens with Space from its header.
                if (f && f.objectName.indexOf("Header") > 0 && f.parent && f.parent.expanded === false)
                    keyClick(Qt.Key_Space)
                keyClick(Qt.Key_Tab)
                if (focused() && focused().stepSize !== undefined && focused().snapMode !== undefined)
                    slider = focused()
            }
            verify(slider, "no slider reached on page 3")
            verify(String(slider.Accessible.name).length > 0)
            const before = slider.value
            keyClick(slider.value < slider.to ? Qt.Key_Right : Qt.Key_Left)
            verify(slider.value !== before)
            const key = slider.parent.key
            compare(Number(t.page.form.value(key)), slider.value)
        }

        function test_ctrl_s_saves_from_any_page() {
            TestSupport.resetDatabase()
            const t = openForm()
            showPage(t, 3)
            t.page.form.setValue("name", "Ola Nowak")
            let finished = []
            t.page.finished.connect(function(saved) { finished.push(saved) })
            keyClick(Qt.Key_S, Qt.ControlModifier)
            tryCompare(t.stack, "depth", 1, 10000)
            compare(finished, [true])
            const rows = TestSupport.patients()
            compare(rows.length, 1)
            compare(rows[0].name, "Ola Nowak")
        }

        function test_ctrl_page_keys_move_between_pages() {
            const t = openForm()
            showPage(t, 0)
            keyClick(Qt.Key_PageDown, Qt.ControlModifier)
            tryCompare(t.page, "currentPage", 1)
            keyClick(Qt.Key_PageDown, Qt.ControlModifier)
            tryCompare(t.page, "currentPage", 2)
            keyClick(Qt.Key_PageUp, Qt.ControlModifier)
            tryCompare(t.page, "currentPage", 1)
            compare(named(t.page, "nextButton").ToolTip.text, "Następna strona (Ctrl+Page Down)")
        }

        function test_escape_asks_before_discarding_changes() {
            const t = openForm({ id: 3, name: "Ala" })
            showPage(t, 0)
            t.page.form.setValue("name", "Ala Kot")
            keyClick(Qt.Key_Escape)
            tryCompare(t.page.exitDialog, "opened", true)
            compare(t.page.exitDialog.contentItem.text, "Czy na pewno chcesz wyjść bez zapisywania?")
            // Escape closes the question and keeps the form; focus goes back into the page.
            keyClick(Qt.Key_Escape)
            tryCompare(t.page.exitDialog, "visible", false)
            compare(t.stack.depth, 2)
            tryVerify(function() { return isInside(focused(), t.page) })
            keyClick(Qt.Key_Escape)
            tryCompare(t.page.exitDialog, "opened", true)
            keyClick(Qt.Key_Tab)   // from "Anuluj" to "Wyjdź"
            keyClick(Qt.Key_Return)
            tryCompare(t.stack, "depth", 1)
        }

        function test_escape_on_unchanged_form_leaves() {
            const t = openForm()
            showPage(t, 0)
            keyClick(Qt.Key_Escape)
            tryCompare(t.stack, "depth", 1)
            compare(t.page.exitDialog.visible, false)
        }

        function test_escape_closes_the_date_picker_and_focus_returns() {
            const t = openForm()
            showPage(t, 0)
            const box = named(t.page.pageItem, "birthDateBox")
            box.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            const body = named(t.page.pageItem, "patientDataSection").body
            let found = null
            for (let i = 0; i < body.data.length; ++i) {
                if (body.data[i].objectName === "datePickerDialog")
                    found = body.data[i]
            }
            verify(found)
            tryCompare(found, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(found, "visible", false)
            tryCompare(box, "activeFocus", true)
            compare(t.stack.depth, 2)
        }

        function test_sign_in_types_into_the_email_field() {
            const component = Qt.createComponent("qrc:/Korvena/pages/LoginPage.qml")
            compare(component.status, Component.Ready, component.errorString())
            const page = createTemporaryObject(component, root, { width: 800, height: 600 })
            const email = named(page, "emailField")
            tryCompare(email.input, "activeFocus", true)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            compare(email.text, "ab")
            keyClick(Qt.Key_Tab)
            compare(focused(), named(page, "passwordField").input)
            compare(focused().Accessible.name, "Hasło")
            keyClick(Qt.Key_Tab)
            compare(focused(), named(page, "submitButton"))
            keyClick(Qt.Key_Tab)
            compare(focused(), named(page, "modeButton"))
            keyClick(Qt.Key_Return)
            compare(page.isLogin, false)
            tryCompare(named(page, "fullNameField").input, "activeFocus", true)
        }

        function headerBottom(home, list) {
            const header = named(home, "homeHeaderBar")
            return header.mapToItem(list, 0, header.height).y
        }

        // Tab through the home list: every entry's controls in turn, the focused one scrolled into
        // view below the header bar.
        function test_tab_scrolls_the_home_list_to_the_focused_entry() {
            TestSupport.resetDatabase()
            for (let i = 0; i < 25; ++i)
                TestSupport.insertPatient("Dziecko " + i, JSON.stringify({ name: "Dziecko " + i, age: "5 lat" }))
            const stack = createTemporaryObject(stackComponent, root)
            const home = stack.push("qrc:/Korvena/pages/HomePage.qml", {}, StackView.Immediate)
            tryCompare(home.patients, "loading", false)
            const list = named(home, "patientList")
            tryVerify(function() { return list.count === 25 })
            named(home, "searchField").forceActiveFocus(Qt.TabFocusReason)
            let deepest = -1
            for (let i = 0; i < 120 && deepest < 20; ++i) {
                keyClick(Qt.Key_Tab)
                wait(0)
                const item = focused()
                verify(item && item.Accessible.name, "no accessible name: " + describe(item))
                verify(!isInside(item, named(home, "newDiagnosisButton")), "left the list after entry " + deepest)
                let row = -1
                for (let r = 0; r < list.count; ++r) {
                    const e = list.itemAtIndex(r)
                    if (e && isInside(item, e)) { row = r; break }
                }
                if (row < 0)
                    continue
                verify(row >= deepest, "entries out of order: " + row + " after " + deepest)
                deepest = row
                const top = item.mapToItem(list, 0, 0).y
                const covered = headerBottom(home, list)
                verify(top >= covered - 1 && top + item.height <= list.height + 1,
                       "entry " + row + " out of view at " + top + " (visible " + covered + ".." + list.height + ")")
            }
            verify(deepest >= 20, "Tab reached entry " + deepest + " only")
            // Shift+Tab walks back entry by entry.
            for (let i = 0; i < 6; ++i)
                keyClick(Qt.Key_Backtab)
            const back = focused()
            const top = back.mapToItem(list, 0, 0).y
            verify(top >= headerBottom(home, list) - 1 && top + back.height <= list.height + 1, "back out of view at " + top)
        }
    }
}
