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
        name: "Drafts"
        when: windowShown

        property var stack: null
        property var home: null

        function named(item, name) { return Utils.findByName(item, name) }

        function init() {
            TestSupport.resetDatabase()
        }

        function openHome() {
            stack = createTemporaryObject(stackComponent, root)
            home = stack.currentItem
            tryCompare(home.patients, "loading", false)
            tryCompare(home.drafts, "loading", false)
            waitForRendering(home)
        }

        function cards() {
            const prompt = named(home, "draftPrompt")
            const out = []
            for (let i = 0; i < prompt.children.length; ++i)
                if (prompt.children[i].objectName === "draftCard")
                    out.push(prompt.children[i])
            return out
        }

        function cardOf(title) {
            for (const card of cards())
                if (named(card, "draftTitle").text === title)
                    return card
            return null
        }

        // The form a restore pushed, once it shows.
        function openedForm() {
            tryCompare(stack, "depth", 2)
            const form = stack.currentItem
            compare(form.objectName, "diagnosticFormPage")
            tryCompare(form, "visible", true)
            return form
        }

        function saveAndClose(form) {
            form.save()
            tryCompare(stack, "depth", 1)
            tryCompare(home.drafts, "loading", false)
        }

        function test_each_draft_is_asked_about_by_child_and_time() {
            TestSupport.writeDraft("a", JSON.stringify({ name: "Zosia Kowal", age: "5 lat" }))
            TestSupport.writeDraft("b", JSON.stringify({ name: "", age: "" }))
            TestSupport.writeDraft("c", JSON.stringify({ name: "Uszkodzony" }))
            TestSupport.damageDraft("c")
            openHome()
            compare(cards().length, 3)

            const named_ = cardOf("Zosia Kowal")
            verify(named_)
            verify(/^Niezapisany szkic z \d\d\.\d\d\.\d{4}, \d\d:\d\d\. Przywrócić go\?$/.test(
                       named(named_, "draftDetail").text), named(named_, "draftDetail").text)
            verify(named(named_, "draftRestoreButton").visible)
            compare(named(named_, "draftRestoreButton").text, "Przywróć")
            compare(named(named_, "draftDiscardButton").text, "Odrzuć")
            verify(cardOf("Nowa diagnoza"), "a nameless draft")

            const broken = cardOf("Szkic nie do odczytania")
            verify(broken)
            verify(!named(broken, "draftRestoreButton").visible, "nothing to restore")
            verify(named(broken, "draftDetail").text.indexOf("nie da się odczytać") > 0)
        }

        function test_an_unreadable_draft_is_discarded_and_nothing_else_changes() {
            const id = TestSupport.insertPatient("Ewa", JSON.stringify({ name: "Ewa" }))
            TestSupport.writeDraft("good", JSON.stringify({ name: "Piotr" }))
            TestSupport.writeDraft("bad", JSON.stringify({ name: "Ewa", atosController: "x" }), id)
            TestSupport.damageDraft("bad")
            const before = TestSupport.patients()
            openHome()
            mouseClick(named(cardOf("Szkic nie do odczytania"), "draftDiscardButton"))
            tryVerify(() => cards().length === 1)
            verify(cardOf("Piotr"))
            compare(TestSupport.drafts().map(d => d.key), ["good"])
            compare(JSON.stringify(TestSupport.patients()), JSON.stringify(before))
        }

        function test_restore_opens_the_values_changed_on_their_page_and_save_updates_the_row() {
            const id = TestSupport.insertPatient("Ala", JSON.stringify({ id: null, name: "Ala", visitType: "pierwsza" }))
            const record = { id: id, name: "Ala Nowak", visitType: "kontrolna" }
            TestSupport.writeDraft("r", JSON.stringify(record), id, 3, TestSupport.rowStamp(id))
            openHome()
            mouseClick(named(cardOf("Ala Nowak"), "draftRestoreButton"))
            const form = openedForm()
            compare(form.currentPage, 3)
            compare(form.form.value("name"), "Ala Nowak")
            compare(form.form.value("visitType"), "kontrolna")
            verify(form.form.dirty, "a restored draft is unsaved work")
            verify(form.isExistingPatient)
            compare(form.draftKeeper.draftKey, "r")

            saveAndClose(form)
            const rows = TestSupport.patients()
            compare(rows.length, 1)
            compare(rows[0].id, id)
            compare(JSON.parse(rows[0].data_json).name, "Ala Nowak")
            compare(TestSupport.drafts().length, 0)
            compare(cards().length, 0)
        }

        function test_a_draft_of_a_changed_row_says_so_and_is_saved_as_a_new_row() {
            const id = TestSupport.insertPatient("Ola", JSON.stringify({ name: "Ola" }))
            TestSupport.writeDraft("old", JSON.stringify({ id: id, name: "Ola szkic" }), id, 0, "2020-01-01T00:00:00.000")
            openHome()
            mouseClick(named(cardOf("Ola szkic"), "draftRestoreButton"))
            const dialog = home.draftRestoreDialog
            tryCompare(dialog, "opened", true)
            verify(named(dialog, "draftRestoreText").text.indexOf("zmieniona lub usunięta") > 0)
            compare(stack.depth, 1, "nothing opens before the answer")
            mouseClick(named(dialog.footer, "draftRestoreConfirm"))
            const form = openedForm()
            verify(!form.isExistingPatient)
            compare(form.form.value("name"), "Ola szkic")

            saveAndClose(form)
            const rows = TestSupport.patients()
            compare(rows.length, 2)
            const names = rows.map(r => JSON.parse(r.data_json).name).sort()
            compare(names, ["Ola", "Ola szkic"])
            compare(TestSupport.drafts().length, 0)
        }

        function test_typing_keeps_a_draft_and_leaving_with_wyjdz_removes_it() {
            openHome()
            mouseClick(named(home, "newDiagnosisButton"))
            const form = openedForm()
            form.draftKeeper.quietInterval = 50
            form.form.setValue("name", "Szkicowa Hania")
            tryVerify(() => TestSupport.drafts().length === 1)
            const draft = TestSupport.drafts()[0]
            compare(JSON.parse(draft.data_json).name, "Szkicowa Hania")
            compare(draft.patient_id, undefined)

            form.requestClose()
            tryCompare(form.exitDialog, "opened", true)
            mouseClick(named(form.exitDialog.footer, "exitConfirm"))
            tryCompare(stack, "depth", 1)
            tryVerify(() => TestSupport.drafts().length === 0)
            tryCompare(home.drafts, "loading", false)
            compare(cards().length, 0)
        }
    }
}
