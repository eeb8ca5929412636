import QtQuick
import QtQuick.Controls
import QtTest
import Korvena
import KorvenaTest
import "TestUtils.js" as Utils

// A save of a diagnosis that was saved again since the form opened it: the question and its
// three ways out, on the real form page.
Item {
    id: root
    width: 900
    height: 700

    Component {
        id: stackComponent
        StackView {
            anchors.fill: parent
            initialItem: Item { objectName: "underneath" }
        }
    }

    TestCase {
        name: "ConflictDialog"
        when: windowShown

        property var stack: null
        property var page: null
        property var storedId: 0

        function named(item, name) { return Utils.findByName(item, name) }

        function init() {
            TestSupport.resetDatabase()
            const theirs = { name: "Ola", clinicalConclusions: "Ich wniosek" }
            storedId = TestSupport.insertPatient("Ola", JSON.stringify(theirs))
            stack = createTemporaryObject(stackComponent, root)
            page = stack.push("qrc:/Korvena/pages/DiagnosticFormPage.qml",
                              { initialRecord: Object.assign({ id: storedId }, theirs) }, StackView.Immediate)
            tryCompare(page, "visible", true)
            // The form opened the row before the save that came in between.
            page.draftKeeper.baseStamp = "2000-01-01T08:00:00.000"
            page.form.setValue("name", "Ola Nowak")
            page.save()
            tryCompare(page.conflictDialog, "opened", true)
        }

        function button(name) { return named(page.conflictDialog.footer, name) }

        function test_the_question_says_when_and_offers_both_choices() {
            const text = page.conflictDialog.text
            const stamp = TestSupport.rowStamp(storedId)
            const shown = stamp.substring(8, 10) + "." + stamp.substring(5, 7) + "." + stamp.substring(0, 4)
                          + " " + stamp.substring(11, 16)
            compare(text, "Od otwarcia formularza tę diagnozę zapisano ponownie (" + shown + "). Twoje zmiany "
                    + "nie zostały zapisane, aby nie nadpisać tamtego zapisu. Możesz zapisać je jako nową "
                    + "diagnozę albo wczytać zapisaną wersję.")
            compare(page.conflictDialog.title, "Diagnoza została zmieniona")
            compare(button("conflictSaveAsNewButton").text, "Zapisz jako nową diagnozę")
            compare(button("conflictReloadButton").text, "Wczytaj zapisaną wersję")
            compare(button("conflictCancelButton").text, "Anuluj")
            compare(TestSupport.patients().length, 1)
        }

        function test_save_as_new_keeps_theirs_and_closes_the_form() {
            mouseClick(button("conflictSaveAsNewButton"))
            tryCompare(stack, "depth", 1)
            const rows = TestSupport.patients()
            compare(rows.length, 2)
            compare(rows[0].name, "Ola Nowak")
            compare(rows[1].id, storedId)
            compare(rows[1].name, "Ola")
            compare(TestSupport.drafts().length, 0)
        }

        function test_reload_warns_then_reopens_with_the_stored_record() {
            mouseClick(button("conflictReloadButton"))
            compare(page.conflictDialog.title, "Wczytać zapisaną wersję?")
            compare(page.conflictDialog.text,
                    "Zmiany wpisane w tym formularzu zostaną odrzucone, a formularz otworzy się ponownie "
                    + "z diagnozą w wersji zapisanej w bazie.")
            compare(button("conflictSaveAsNewButton").visible, false)
            const old = page
            mouseClick(button("conflictReloadButton"))
            tryVerify(function() { return stack.currentItem !== old && stack.currentItem.objectName === "diagnosticFormPage" })
            compare(stack.depth, 2)
            const reopened = stack.currentItem
            compare(reopened.form.value("name"), "Ola")
            compare(reopened.form.value("id"), storedId)
            compare(reopened.form.dirty, false)
            compare(TestSupport.patients().length, 1)
        }

        function test_cancel_keeps_the_form_and_its_draft() {
            page.draftKeeper.flush()
            tryVerify(function() { return TestSupport.drafts().length === 1 })
            mouseClick(button("conflictCancelButton"))
            tryCompare(page.conflictDialog, "visible", false)
            compare(stack.currentItem, page)
            compare(page.form.value("name"), "Ola Nowak")
            compare(TestSupport.drafts().length, 1)
            compare(TestSupport.patients().length, 1)
            compare(TestSupport.patients()[0].name, "Ola")
            // Escape is a cancel as well, and the next save asks again.
            page.save()
            tryCompare(page.conflictDialog, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(page.conflictDialog, "visible", false)
            compare(stack.currentItem, page)
        }
    }
}
