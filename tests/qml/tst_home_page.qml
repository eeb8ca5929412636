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
        id: stackComponent
        StackView {
            anchors.fill: parent
            initialItem: HomePage {}
        }
    }

    TestCase {
        name: "HomePage"
        when: windowShown

        property var stack: null
        property var page: null

        function findByName(item, name) {
            return Utils.findByName(item, name)
        }

        function init() {
            TestSupport.resetDatabase()
            ReportActions.printToFileForTesting("")
        }

        function cleanup() {
            ReportActions.printToFileForTesting("")
            TestSupport.releasePatientList()
        }

        // Opens the page on the rows stored now and waits for them.
        function openPage() {
            stack = createTemporaryObject(stackComponent, root)
            verify(stack)
            page = stack.currentItem
            compare(page.objectName, "homePage")
            tryCompare(page.patients, "loading", false)
            return page
        }

        function waitForList() {
            tryCompare(page.patients, "loading", false)
            waitForRendering(page)
        }

        function seedFive() {
            for (const name of ["Änna Kowal", "Piotr Zieliński", "Joanna Wiśniewska", "Zośka", "Anna Nowak"])
                TestSupport.insertPatient(name, JSON.stringify({ name: name, age: "5 lat" }))
        }

        function heading() {
            return findByName(page, "listHeading").text
        }

        function shownNames() {
            const list = findByName(page, "patientList")
            const names = []
            for (let i = 0; i < list.count; ++i) {
                list.positionViewAtIndex(i, ListView.Contain)
                names.push(list.itemAtIndex(i).name)
            }
            list.positionViewAtBeginning()
            return names
        }

        function entry(row) {
            const list = findByName(page, "patientList")
            tryVerify(() => list.itemAtIndex(row) !== null)
            return list.itemAtIndex(row)
        }

        function clickInEntry(row, name) {
            const button = findByName(entry(row), name)
            verify(button, name)
            mouseClick(button)
        }

        function searchFor(text) {
            const field = findByName(page, "searchField")
            field.forceActiveFocus()
            field.selectAll()
            keyClick(Qt.Key_Delete)
            TestSupport.typeText(field, text)
            compare(field.text, text)
        }

        function test_empty_database_and_empty_search() {
            openPage()
            compare(heading(), "Lista diagnoz (0)")
            compare(findByName(page, "emptyTitle").text, "Brak diagnoz w bazie urządzeniu")
            compare(findByName(page, "emptyText").text, "Kliknij przycisk poniżej, aby rozpocząć nową diagnozę pacjenta.")

            searchFor("xyz")
            compare(findByName(page, "emptyTitle").text, "Brak wyników wyszukiwania")
            compare(findByName(page, "emptyText").text, "Spróbuj wpisać inne imię lub nazwisko.")

            const clear = findByName(page, "clearSearchButton")
            verify(clear.visible)
            mouseClick(clear)
            compare(findByName(page, "searchField").text, "")
            verify(!clear.visible)
            compare(findByName(page, "emptyTitle").text, "Brak diagnoz w bazie urządzeniu")
        }

        function test_search_data() {
            return [
                { tag: "blanks and capitals", query: "  ANNA ", names: ["Anna Nowak", "Joanna Wiśniewska"] },
                { tag: "diacritics count", query: "zos", names: [] },
                { tag: "polish capitals", query: "ZOŚ", names: ["Zośka"] },
                { tag: "umlaut", query: "Än", names: ["Änna Kowal"] },
            ]
        }

        function test_search(data) {
            seedFive()
            openPage()
            compare(heading(), "Lista diagnoz (5)")
            searchFor(data.query)
            compare(shownNames(), data.names)
            compare(heading(), "Lista diagnoz (" + data.names.length + ")")
            compare(findByName(page, "emptyState").visible, data.names.length === 0)
        }

        function test_clearing_the_search_shows_every_row() {
            seedFive()
            openPage()
            searchFor("anna")
            compare(heading(), "Lista diagnoz (2)")
            mouseClick(findByName(page, "clearSearchButton"))
            compare(heading(), "Lista diagnoz (5)")
        }

        function test_refresh_shows_every_row_until_the_search_changes() {
            seedFive()
            openPage()
            searchFor("anna")
            compare(heading(), "Lista diagnoz (2)")
            // The reload may finish within the click's own event processing; count loads instead.
            const loads = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: \"loaded\" }", root)
            loads.target = page.patients
            mouseClick(findByName(page, "refreshButton"))
            loads.wait(10000)
            waitForList()
            compare(heading(), "Lista diagnoz (5)")
            compare(findByName(page, "searchField").text, "anna")
            const field = findByName(page, "searchField")
            field.forceActiveFocus()
            field.cursorPosition = field.length
            TestSupport.typeText(field, " n")
            compare(shownNames(), ["Anna Nowak"])
        }

        // While rows still arrive the heading gives only a number that is certain, and a line says
        // how much of the list a search has covered so far.
        function test_heading_while_rows_arrive() {
            for (let i = 0; i < 80; ++i)
                TestSupport.insertPatient((i % 2 ? "Piotr " : "Anna ") + i, "{}")
            TestSupport.holdPatientListAt(31)
            openPage()
            const progress = findByName(page, "listProgress")
            tryCompare(progress, "text", "Wczytano 30 z 80 diagnoz…")
            verify(progress.visible)
            compare(heading(), "Lista diagnoz (80)")
            compare(findByName(page, "patientList").count, 30)

            searchFor("anna")
            compare(heading(), "Lista diagnoz (…)")
            compare(progress.text, "Przeszukano 30 z 80 diagnoz, wyszukiwanie trwa…")
            compare(shownNames().length, 15)
            verify(!findByName(page, "emptyState").visible)
            searchFor("anna 1")
            // Nothing found yet among the rows that have arrived: not "no results" while the rest is unread.
            compare(shownNames().length, 0)
            verify(!findByName(page, "emptyState").visible)
            verify(findByName(page, "loadingIndicator").visible)

            TestSupport.releasePatientList()
            tryCompare(page.patients, "streaming", false)
            compare(heading(), "Lista diagnoz (5)")
            compare(shownNames(), ["Anna 18", "Anna 16", "Anna 14", "Anna 12", "Anna 10"])
            verify(!progress.visible)
            verify(!findByName(page, "loadingIndicator").visible)
        }

        function test_entry_display() {
            TestSupport.insertPatient("", JSON.stringify({ age: null }))
            TestSupport.insertPatient("łucja", JSON.stringify({ name: "łucja", age: "7 lat i 2 miesiące" }))
            openPage()
            compare(findByName(entry(0), "entryInitial").text, "Ł")
            compare(findByName(entry(0), "entryName").text, "łucja")
            compare(findByName(entry(0), "entryAge").text, "Wiek: 7 lat i 2 miesiące")
            verify(/^Utworzono: \d\d\.\d\d\.\d{4} \d\d:\d\d$/.test(findByName(entry(0), "entryCreatedAt").text))
            compare(findByName(entry(1), "entryInitial").text, "?")
            compare(findByName(entry(1), "entryAge").text, "Wiek: Nie podano")
        }

        function test_delete_dialog_data() {
            return [
                { tag: "cancel", how: "cancel", deleted: false },
                { tag: "escape", how: "escape", deleted: false },
                { tag: "outside", how: "outside", deleted: false },
                { tag: "confirm", how: "confirm", deleted: true },
            ]
        }

        function test_delete_dialog(data) {
            TestSupport.insertPatient("Piotr", "{}")
            TestSupport.insertPatient("Anna Nowak", "{}")
            openPage()
            const before = Notifier.count
            clickInEntry(0, "deleteButton")
            const dialog = page.deleteDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.title, "Potwierdzenie usunięcia")
            compare(findByName(dialog.contentItem, "deleteDialogText").text,
                    "Czy na pewno chcesz usunąć diagnozę dla dziecka: Anna Nowak? Zmiana jest nieodwracalna.")
            if (data.how === "cancel")
                mouseClick(findByName(dialog.footer, "deleteCancelButton"))
            else if (data.how === "escape")
                keyClick(Qt.Key_Escape)
            else if (data.how === "outside")
                mouseClick(root, 5, 5)
            else
                mouseClick(findByName(dialog.footer, "deleteConfirmButton"))
            tryCompare(dialog, "visible", false)

            if (data.deleted) {
                tryCompare(Notifier, "text", "Diagnoza została usunięta.")
                compare(Notifier.error, false)
                waitForList()
                tryCompare(page.patients, "count", 1)
                compare(shownNames(), ["Piotr"])
                compare(TestSupport.patients().length, 1)
            } else {
                wait(100)
                compare(Notifier.count, before)
                compare(TestSupport.patients().length, 2)
                compare(shownNames(), ["Anna Nowak", "Piotr"])
            }
        }

        function test_unreadable_row_works_on_the_stand_in_record() {
            const id = TestSupport.insertRawPatient("Ola", "to nie jest JSON")
            verify(id > 0)
            openPage()
            compare(findByName(entry(0), "entryAge").text, "Wiek: Błąd odczytu")
            compare(findByName(entry(0), "entryName").text, "Ola")

            // Edit opens the form with the stand-in record and the row's id.
            clickInEntry(0, "editButton")
            // The record is read again by id before the form opens.
            tryVerify(() => stack.currentItem.objectName === "diagnosticFormPage", 10000)
            tryCompare(stack, "busy", false)
            const record = stack.currentItem.initialRecord
            compare(record.id, id)
            compare(record.name, "Ola")
            compare(record.age, "Błąd odczytu")
            compare(record.error, true)
            stack.pop()
            tryCompare(stack, "busy", false)
            waitForList()

            // Print sends the stand-in's card to the test printer file.
            const path = TestSupport.dataDirectory() + "/unreadable-card.pdf"
            ReportActions.printToFileForTesting(path)
            const before = Notifier.count
            clickInEntry(0, "printButton")
            tryVerify(() => ReportActions.lastPrintedDocumentForTesting() === "Diagnoza_SI_Ola.pdf")
            compare(Notifier.count, before)

            // Delete removes the row by its id.
            clickInEntry(0, "deleteButton")
            const dialog = page.deleteDialog
            tryCompare(dialog, "opened", true)
            compare(dialog.patientId, id)
            mouseClick(findByName(dialog.footer, "deleteConfirmButton"))
            tryCompare(Notifier, "text", "Diagnoza została usunięta.")
            tryCompare(page.patients, "count", 0)
            compare(TestSupport.patients().length, 0)
        }

        function test_a_printer_failure_shows_the_red_bar() {
            TestSupport.insertPatient("Anna", JSON.stringify({ name: "Anna" }))
            openPage()
            ReportActions.printToFileForTesting(TestSupport.dataDirectory() + "/no/such/folder/card.pdf")
            const before = Notifier.count
            clickInEntry(0, "printButton")
            tryVerify(() => Notifier.count > before)
            compare(Notifier.error, true)
            verify(Notifier.text.startsWith("Błąd generowania PDF: "), Notifier.text)
        }

        function test_edit_and_line_tap_open_the_stored_record_data() {
            return [
                { tag: "edit button", target: "editButton" },
                { tag: "line tap", target: "entryLine" },
            ]
        }

        function test_edit_and_line_tap_open_the_stored_record(data) {
            const stored = { name: "Anna Nowak", age: "5 lat", id: 12345, extraKey: "zostaje" }
            const id = TestSupport.insertPatient("Anna Nowak", JSON.stringify(stored))
            openPage()
            clickInEntry(0, data.target)
            // The record is read again by id before the form opens.
            tryVerify(() => stack.currentItem.objectName === "diagnosticFormPage", 10000)
            tryCompare(stack, "busy", false)
            const record = stack.currentItem.initialRecord
            compare(record.id, id)
            compare(record.extraKey, "zostaje")
            compare(record.age, "5 lat")
            verify(record.error === undefined)
        }

        function test_an_entry_deleted_elsewhere_shows_the_red_bar_and_reloads() {
            TestSupport.insertPatient("Anna Nowak", JSON.stringify({ name: "Anna Nowak" }))
            openPage()
            TestSupport.resetDatabase()
            clickInEntry(0, "editButton")
            tryCompare(Notifier, "text", "Błąd ładowania danych: diagnozy nie ma już w bazie")
            compare(Notifier.error, true)
            compare(stack.currentItem, page)
            tryCompare(page.patients, "count", 0)
            verify(!page.openingRecord)
        }

        function test_the_list_is_read_again_when_the_form_closes() {
            openPage()
            mouseClick(findByName(page, "newDiagnosisButton"))
            // The record is read again by id before the form opens.
            tryVerify(() => stack.currentItem.objectName === "diagnosticFormPage", 10000)
            tryCompare(stack, "busy", false)
            compare(stack.currentItem.initialRecord, null)
            // A diagnosis saved while the form was open shows up after it closes.
            TestSupport.insertPatient("Nowe Dziecko", "{}")
            stack.pop()
            tryCompare(stack, "busy", false)
            tryCompare(page.patients, "count", 1)
            compare(shownNames(), ["Nowe Dziecko"])
        }

        function test_returning_from_the_handbook_keeps_the_list() {
            openPage()
            mouseClick(findByName(page, "handbookButton"))
            tryCompare(stack, "busy", false)
            compare(stack.currentItem.objectName, "handbookReaderPage")
            compare(stack.currentItem.title, "Pełny Podręcznik Diagnosty")
            TestSupport.insertPatient("Nowe Dziecko", "{}")
            mouseClick(findByName(stack.currentItem, "backButton"))
            tryCompare(stack, "busy", false)
            compare(stack.currentItem, page)
            wait(200)
            compare(page.patients.count, 0)
        }

        // The menus' items by the exact texts, each raising its own request.
        function test_menus_raise_their_requests_data() {
            return [
                { tag: "compare", menuButton: "entryMenuButtonInEntry", item: "compareVisitsItem",
                  text: "Porównaj wizyty", signal: "compareRequested" },
                { tag: "export", menuButton: "entryMenuButtonInEntry", item: "exportDataItem",
                  text: "Eksportuj dane", signal: "exportRequested" },
                { tag: "backup", menuButton: "homeMenuButton", item: "backupItem",
                  text: "Kopia zapasowa", signal: "backupRequested" },
                { tag: "restore", menuButton: "homeMenuButton", item: "restoreItem",
                  text: "Przywróć z kopii", signal: "restoreRequested" },
                { tag: "sign out", menuButton: "homeMenuButton", item: "signOutItem",
                  text: "Wyloguj", signal: "signOutRequested" },
            ]
        }
        function test_menus_raise_their_requests(data) {
            seedFive()
            openPage()
            waitForList()
            const inEntry = data.menuButton === "entryMenuButtonInEntry"
            const owner = inEntry ? entry(0) : findByName(page, "homeHeaderBar")
            const spy = createTemporaryObject(spyComponent, root, { target: owner, signalName: data.signal })
            mouseClick(findByName(owner, inEntry ? "entryMoreButton" : data.menuButton))
            let item = null
            tryVerify(() => (item = findByName(page.Overlay.overlay, data.item)) !== null && item.visible)
            compare(item.text, data.text)
            waitForRendering(item)
            mouseClick(item)
            compare(spy.count, 1)
        }

        Component {
            id: spyComponent
            SignalSpy {}
        }
    }
}
