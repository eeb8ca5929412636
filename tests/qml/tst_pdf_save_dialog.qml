import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtTest
import Korvena
import KorvenaTest
import "TestUtils.js" as Utils

// The "Pobierz PDF" save dialog: Polish labels, where it starts, and the question before a file
// is replaced.
Item {
    id: root
    width: 900
    height: 700

    Component {
        id: formComponent
        FormState {}
    }
    Component {
        id: viewComponent
        SummaryView { anchors.fill: parent }
    }

    TestCase {
        name: "PdfSaveDialog"
        when: windowShown

        function make() {
            const form = createTemporaryObject(formComponent, root)
            verify(form.loadJson(JSON.stringify({ name: "Ola" })))
            return createTemporaryObject(viewComponent, root, { form: form })
        }

        function init() { SaveFolder.forget() }
        function cleanup() { SaveFolder.forget() }

        function folderOf(url) { return String(url).replace(/\/[^\/]*$/, "") }

        function test_first_dialog_is_polish_save_in_documents() {
            const view = make()
            view.openSaveDialog("Diagnoza_Ola.pdf")
            const dialog = view.saveDialog
            tryVerify(function() { return dialog.visible })
            compare(dialog.fileMode, FileDialog.SaveFile)
            compare(dialog.acceptLabel, "Zapisz")
            compare(dialog.rejectLabel, "Anuluj")
            compare(dialog.title, "Zapisz raport PDF")
            const documents = String(SaveFolder.documentsFolder())
            verify(/\/Documents$/.test(documents), documents)
            compare(String(dialog.currentFolder), documents)
            compare(String(dialog.selectedFile), documents + "/Diagnoza_Ola.pdf")
            dialog.reject()
        }

        function test_next_dialog_starts_in_folder_last_used() {
            const folder = TestSupport.dataDirectory()
            SaveFolder.remember("file://" + folder + "/Diagnoza_Ola.pdf")
            const view = make()
            view.openSaveDialog("Diagnoza_Ola.pdf")
            tryVerify(function() { return view.saveDialog.visible })
            compare(String(view.saveDialog.currentFolder), "file://" + folder)
            view.saveDialog.reject()
        }

        // The Quick dialog Qt draws when the platform has none: its button, found by its text.
        function buttonWithText(item, text) {
            if (!item)
                return null
            if (item.text === text && item.clicked !== undefined)
                return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = buttonWithText(item.children[i], text)
                if (found)
                    return found
            }
            return item.contentItem && item.contentItem !== item ? buttonWithText(item.contentItem, text) : null
        }

        function test_name_typed_in_the_dialog_is_saved_and_then_asked_about() {
            const folder = "file://" + TestSupport.dataDirectory()
            SaveFolder.remember(folder + "/x.pdf")
            const view = make()
            const overlay = root.Window.window.Overlay.overlay
            for (const round of ["first", "again"]) {
                view.openSaveDialog("Diagnoza_Ola.pdf")
                tryVerify(function() { return view.saveDialog.visible })
                const field = Utils.findByName(overlay, "fileNameTextField")
                verify(field)
                field.forceActiveFocus()
                field.selectAll()
                keyClick(Qt.Key_Delete)
                TestSupport.typeText(field, "badanie")
                const save = buttonWithText(overlay, "Zapisz")
                verify(save, "no \"Zapisz\" button in the dialog")
                mouseClick(save)
                tryVerify(function() { return !view.saveDialog.visible })
                if (round === "first") {
                    tryVerify(function() { return SaveFolder.exists(folder + "/badanie.pdf") }, 20000)
                    tryCompare(view.controller, "generatingPdf", false, 20000)
                    verify(!view.replaceDialog.visible)
                } else {
                    tryVerify(function() { return view.replaceDialog.opened })
                    compare(view.replaceDialog.fileName, "badanie.pdf")
                    view.replaceDialog.close()
                    tryVerify(function() { return view.saveDialog.visible })
                    view.saveDialog.reject()
                }
            }
        }

        function test_existing_file_is_replaced_only_after_asking() {
            const view = make()
            const file = "file://" + TestSupport.dataDirectory() + "/istniejacy.pdf"
            verify(!SaveFolder.exists(file))
            // A name typed without the suffix still means the PDF file.
            view.pdfFileChosen("file://" + TestSupport.dataDirectory() + "/istniejacy")
            tryVerify(function() { return SaveFolder.exists(file) }, 20000)
            tryCompare(view.controller, "generatingPdf", false, 20000)
            compare(String(SaveFolder.initialFolder()), "file://" + TestSupport.dataDirectory())

            const ask = view.replaceDialog
            view.pdfFileChosen(file)
            tryVerify(function() { return ask.opened })
            compare(ask.fileName, "istniejacy.pdf")
            compare(Utils.findByName(ask.contentItem, "replaceFileDialogText").text,
                    "Plik „istniejacy.pdf” już istnieje w tym folderze. Czy chcesz go zastąpić?")
            // No: nothing is written, and the save dialog comes back with the same file.
            mouseClick(Utils.findByName(ask.footer, "replaceCancelButton"))
            tryVerify(function() { return view.saveDialog.visible })
            verify(!view.controller.generatingPdf)
            compare(String(view.saveDialog.selectedFile), file)
            view.saveDialog.reject()
            tryVerify(function() { return !view.saveDialog.visible })

            // Yes: the file is written again.
            const before = Notifier.count
            view.pdfFileChosen(file)
            tryVerify(function() { return ask.opened })
            mouseClick(Utils.findByName(ask.footer, "replaceConfirmButton"))
            tryVerify(function() { return Notifier.count > before }, 20000)
            tryCompare(view.controller, "generatingPdf", false, 20000)
            verify(!view.saveDialog.visible)
        }
    }
}
