import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import KorvenaTest

Item {
    id: root
    width: 1000
    height: 900

    Component {
        id: pageComponent
        ComparePage { anchors.fill: parent }
    }
    Component {
        id: stackComponent
        StackView {
            anchors.fill: parent
            initialItem: HomePage {}
        }
    }

    TestCase {
        name: "ComparePage"
        when: windowShown

        function find(item, name) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const kids = item.children || []
            for (let i = 0; i < kids.length; ++i) {
                const found = find(kids[i], name)
                if (found)
                    return found
            }
            if (item.contentItem && item.contentItem !== item) {
                const inContent = find(item.contentItem, name)
                if (inContent)
                    return inContent
            }
            return null
        }

        function visit(name, fields) {
            const record = Object.assign({ name: name, visitType: "Wizyta kontrolna" }, fields)
            return TestSupport.insertPatient(name, JSON.stringify(record))
        }

        // Three visits of Ola, one of them stored with other capitals and blanks, and two other children.
        function seed() {
            TestSupport.resetDatabase()
            visit("Ola Nowak", { visitType: "Diagnoza pierwszorazowa", tactileDefensivenessScale: "4",
                                 moroScale: "2", praxisScale: "3", adlEatingLevel: "2" })
            visit("Jan Kowal", { tactileDefensivenessScale: "1" })
            visit(" ola nowak", { tactileDefensivenessScale: "2", moroScale: "2", praxisScale: "2" })
            visit("Ola Nowakowska", { tactileDefensivenessScale: "0" })
            visit("Ola Nowak", { tactileDefensivenessScale: "1", moroScale: "2", praxisScale: "1", adlEatingLevel: "4" })
        }

        function openPage() {
            const page = createTemporaryObject(pageComponent, root, { childName: "OLA NOWAK" })
            tryCompare(page.controller, "loading", false)
            return page
        }

        function cleanup() {
            Theme.forcedMode = "light"
        }

        function test_compares_every_visit_of_the_child_in_date_order() {
            seed()
            const page = openPage()
            const c = page.controller
            compare(c.visits.length, 3)
            compare(c.visits[0].visitType, "Diagnoza pierwszorazowa")
            compare(c.childName, "Ola Nowak")
            const tactile = c.rows.find(function(r) { return r.key === "tactileDefensivenessScale" })
            compare(tactile.cells.map(function(x) { return x.text }).join(" "), "4 2 1")
            compare(tactile.cells.map(function(x) { return x.change }).join(","), ",better,better")
            const eating = c.rows.find(function(r) { return r.key === "adlEatingLevel" })
            compare(eating.cells[1].text, "–") // absent in the middle visit: no change either side
            compare(eating.cells[1].change, "")
            compare(eating.cells[2].change, "")
        }

        function test_unchanged_rows_fold_away_until_asked_for() {
            seed()
            const page = openPage()
            const table = find(page, "compareTable")
            verify(table)
            verify(find(table, "compareRow_tactileDefensivenessScale"))
            verify(find(table, "compareRow_praxisScale"))
            compare(find(table, "compareRow_moroScale"), null)
            compare(find(table, "compareRow_atosLeftScale"), null)
            const toggle = find(page, "showUnchangedSwitch")
            mouseClick(toggle)
            tryVerify(function() { return find(table, "compareRow_moroScale") !== null })
            verify(find(table, "compareRow_atosLeftScale"))
        }

        function test_unticking_a_visit_of_another_child_leaves_it_out() {
            seed()
            const page = openPage()
            const c = page.controller
            compare(c.columns.length, 3)
            const check = find(page, "visitCheck_1")
            verify(check)
            mouseClick(check)
            tryCompare(c.columns, "length", 2)
            compare(c.visits[1].included, false)
            const tactile = c.rows.find(function(r) { return r.key === "tactileDefensivenessScale" })
            compare(tactile.cells.map(function(x) { return x.text }).join(" "), "4 1")
            compare(find(page, "visitCheck_1"), check) // the same box, so the focus stays
            mouseClick(check)
            tryCompare(c.columns, "length", 3)
        }

        function test_no_visits_says_so() {
            TestSupport.resetDatabase()
            const page = createTemporaryObject(pageComponent, root, { childName: "Nikt" })
            tryCompare(page.controller, "loading", false)
            verify(find(page, "compareEmpty").visible)
        }

        // Counts sampled pixels close to `color`.
        function countNear(image, color, width, height) {
            let n = 0
            for (let y = 0; y < height; y += 2) {
                for (let x = 0; x < width; x += 2) {
                    const p = image.pixel(x, y)
                    if (Math.abs(p.r - color.r) < 0.08 && Math.abs(p.g - color.g) < 0.08 && Math.abs(p.b - color.b) < 0.08)
                        ++n
                }
            }
            return n
        }

        function test_chart_reads_in_both_themes_data() {
            return [{ tag: "light", mode: "light" }, { tag: "dark", mode: "dark" }]
        }
        function test_chart_reads_in_both_themes(data) {
            seed()
            Theme.forcedMode = data.mode
            tryCompare(Theme, "dark", data.mode === "dark")
            const page = openPage()
            const chart = find(page, "sumChart")
            verify(chart)
            wait(400) // the theme's colour blend and the chart's first paint
            const image = grabImage(chart)
            image.save("compare_chart_" + data.mode + ".png") // beside the test, to be looked at
            grabImage(page).save("compare_page_" + data.mode + ".png")
            const w = chart.width, h = chart.height
            // The page's surface shows behind the plot, and every line is drawn in its own colour.
            const corner = image.pixel(2, 2)
            const surface = Theme.surface
            verify(Math.abs(corner.r - surface.r) < 0.05 && Math.abs(corner.g - surface.g) < 0.05, "background " + corner)
            for (let i = 0; i < 3; ++i) {
                const color = page.controller.seriesColor(i, Theme.dark)
                verify(countNear(image, color, w, h) > 20, "line " + i + " in " + color)
            }
            // Lines stand out from the background: light on dark, dark on light.
            const line = page.controller.seriesColor(0, Theme.dark)
            const lum = function(c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b }
            verify(Math.abs(lum(line) - lum(surface)) > 0.3, "contrast " + lum(line) + " / " + lum(surface))
        }

        function test_list_entry_opens_the_comparison() {
            seed()
            const stack = createTemporaryObject(stackComponent, root)
            const home = stack.currentItem
            tryVerify(function() { return !home.patients.loading && home.patients.count === 5 })
            home.compareVisits(0) // the newest: Ola Nowak
            tryVerify(function() { return stack.currentItem && stack.currentItem.objectName === "comparePage" })
            compare(stack.currentItem.childName, "Ola Nowak")
            tryCompare(stack.currentItem.controller, "loading", false)
            compare(stack.currentItem.controller.visits.length, 3)
        }

        function test_pdf_is_written_where_chosen() {
            seed()
            const page = openPage()
            const path = TestSupport.dataDirectory() + "/porownanie.pdf"
            const spy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"pdfWritten\" }", page)
            spy.target = page.controller
            page.controller.exportPdfTo(path)
            spy.wait(10000)
            compare(spy.signalArguments[0][0], path)
        }
    }
}
