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
        }
    }
    Component {
        id: readerComponent
        HandbookReader {}
    }
    // Test switches only; the page has its own actions.
    HandbookActions {
        id: switches
    }

    TestCase {
        name: "HandbookReader"
        when: windowShown

        property string folder: ""

        function init() {
            switches.recordOpensForTesting(true)
            switches.setAssetFolderForTesting("")
            folder = switches.useTemporaryFolderForTesting()
        }

        function cleanup() {
            switches.recordOpensForTesting(false)
            switches.setAssetFolderForTesting("")
        }

        function openReader() {
            const stack = createTemporaryObject(stackComponent, root)
            stack.push(readerComponent, {}, StackView.Immediate)
            const page = stack.currentItem
            verify(page)
            compare(page.objectName, "handbookReaderPage")
            tryCompare(page, "isLoading", false)
            return page
        }

        function button(page, name) {
            const found = Utils.findByName(page, name)
            verify(found, name)
            return found
        }

        function test_loading_then_panel() {
            const stack = createTemporaryObject(stackComponent, root)
            stack.push(readerComponent, {}, StackView.Immediate)
            const page = stack.currentItem
            const spinner = Utils.findByName(page, "handbookSpinner")
            const panel = Utils.findByName(page, "desktopPanel")
            // The read runs off the UI thread, so the first frame is the spinner.
            verify(page.isLoading)
            verify(spinner.visible && spinner.running)
            verify(!panel.visible)
            tryCompare(page, "isLoading", false)
            verify(!spinner.visible)
            verify(panel.visible)
            compare(page.title, "Pełny Podręcznik Diagnosty")
            compare(button(page, "openInBrowserButton").text, "Otwórz Podręcznik w oknie")
            compare(button(page, "downloadButton").ToolTip.text, "Pobierz Podręcznik")
            compare(button(page, "printButton").ToolTip.text, "Drukuj / Zapisz jako PDF")
        }

        function test_missing_handbook_still_ready_and_actions_fail() {
            switches.setAssetFolderForTesting(folder)
            const page = openReader()
            verify(Utils.findByName(page, "desktopPanel").visible)
            const before = Notifier.count
            mouseClick(button(page, "downloadButton"))
            tryCompare(Notifier, "count", before + 1)
            verify(Notifier.error)
            verify(Notifier.text.startsWith("❌ Błąd pobierania podręcznika: "), Notifier.text)
            compare(switches.openedFilesForTesting().length, 0)
        }

        function test_download_shows_path_and_opens_nothing() {
            const page = openReader()
            const before = Notifier.count
            mouseClick(button(page, "downloadButton"))
            tryCompare(Notifier, "count", before + 1)
            verify(!Notifier.error)
            compare(Notifier.text, "Zapisano podręcznik w: " + folder + "/Podrecznik_Korvena.html")
            compare(switches.openedFilesForTesting().length, 0)
        }

        function test_print_opens_print_copy_with_hint() {
            const page = openReader()
            const before = Notifier.count
            mouseClick(button(page, "printButton"))
            tryCompare(Notifier, "count", before + 1)
            verify(!Notifier.error)
            compare(Notifier.text, "📄 Otwarto podręcznik w przeglądarce. Użyj \"Drukuj -> Zapisz jako PDF\".")
            compare(switches.openedFilesForTesting(), [folder + "/handbook_print.html"])
        }

        function test_open_in_browser_without_message() {
            const page = openReader()
            const before = Notifier.count
            mouseClick(button(page, "openInBrowserButton"))
            tryVerify(function() { return switches.openedFilesForTesting().length === 1 })
            compare(switches.openedFilesForTesting()[0], folder + "/Podrecznik_Korvena.html")
            wait(100)
            compare(Notifier.count, before)
        }

        function test_browser_that_cannot_start_is_reported() {
            switches.recordOpensForTesting(true, false)
            const page = openReader()
            const before = Notifier.count
            mouseClick(button(page, "openInBrowserButton"))
            tryCompare(Notifier, "count", before + 1)
            verify(Notifier.error)
            compare(Notifier.text, "❌ Błąd otwierania podręcznika: nie udało się uruchomić przeglądarki")
        }

        function test_closed_page_opens_file_but_shows_nothing() {
            const stack = createTemporaryObject(stackComponent, root)
            stack.push(readerComponent, {}, StackView.Immediate)
            const page = stack.currentItem
            tryCompare(page, "isLoading", false)
            const before = Notifier.count
            page.actions.generateAndPrint()
            // The page goes before the result arrives.
            stack.clear(StackView.Immediate)
            tryVerify(function() { return switches.openedFilesForTesting().length === 1 })
            wait(100)
            compare(Notifier.count, before)
        }

        function test_back_pops_the_page() {
            const stack = createTemporaryObject(stackComponent, root)
            stack.push(Qt.createQmlObject("import QtQuick; Item {}", stack), {}, StackView.Immediate)
            stack.push(readerComponent, {}, StackView.Immediate)
            compare(stack.depth, 2)
            mouseClick(button(stack.currentItem, "backButton"))
            tryCompare(stack, "depth", 1)
        }
    }
}
